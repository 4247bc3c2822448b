// German texts: project hub, JSON ingest panel and persona switcher.
import type { EN_PROJECT } from "../en/project";
import type { SectionTexts } from "../sectionTexts";

export const DE_PROJECT: SectionTexts<typeof EN_PROJECT> = {
  "project.templatesTab": "Assurance-Vorlagen",
  "project.createTab": "Projekt erstellen",
  "project.savedTab": "Gespeicherte Projekte ({count})",
  "project.templatesGuide":
    "Laden Sie mitgelieferte GSN-Beispiele für Behauptungen und Nachweise mit deklarierten Anzeigezuständen und untersuchen Sie sie anschließend auf der Arbeitsfläche.",
  "project.graphCounts": "{nodes} Knoten · {edges} Kanten",
  "project.titleLabel": "Projekttitel",
  "project.titlePlaceholder": "z. B. Sicherheitsnachweis autonome Lenkung",
  "project.sectorLabel": "Branche / Sicherheitsnorm",
  "project.sectorAutomotive": "Automobil (ISO 26262)",
  "project.sectorAerospace": "Luft- und Raumfahrt (DO-178C / DO-330)",
  "project.sectorRobotics": "Robotik (IEC 61508 / ISO 13849)",
  "project.sectorGeneral": "Allgemeine funktionale Sicherheit",
  "project.creating": "Wird erstellt…",
  "project.createAndOpen": "Projekt erstellen und Arbeitsbereich öffnen",
  "project.loading": "Projekte werden geladen…",
  "project.noneSaved": "Keine gespeicherten Projekte gefunden. Erstellen Sie eines über die Reiter oben.",
  "project.active": "AKTIV",
  "project.templatePumpTitle": "Synthetische Pumpenprüfung",
  "project.templatePumpDescription":
    "Sicherheitsnachweis für die Notabschaltung einer industriellen Kühlpumpe. Enthält 1 unverbundene Lücke (U).",
  "project.templateAebTitle": "ISO 26262 AEB-Sicherheitsnachweis",
  "project.templateAebDescription":
    "Städtischer Betriebsbereich eines Notbremsassistenten (AEB) mit gemeinsamer Nachweiskette aus Kamera und Radar.",
  "project.templateFbwTitle": "DO-178C DAL-A Fly-by-Wire-Flugsteuerung",
  "project.templateFbwDescription":
    "Sicherheitsnachweis für den Flaperon-Aktuator eines zivilen Flugsteuerungsrechners. Mit dreifach modularer Redundanz (TMR) und SOTIF-Turbulenzlücke (GAP).",
  "project.templateHumanoidTitle": "EU-KI-Verordnung Art. 9 & ISO 13849 Sicherheitskäfig für Humanoide",
  "project.templateHumanoidDescription":
    "Sicherheitsnachweis für den kollaborativen Arbeitsraum eines humanoiden Roboters mit Control Barrier Function (CBF) und dynamischer Drehmomentbegrenzung.",
  "project.templateOpenPilotTitle": "comma.ai OpenPilot AEB-Sicherheitsnachweis (ISO 26262 ASIL-D)",
  "project.templateOpenPilotDescription":
    "Notbremsarchitektur von comma.ai OpenPilot und Autoware, die d_margin >= 1.5m bei v0 = 100 km/h garantiert.",
  "project.templateAutowareTitle": "Autoware AEB (ISO 26262 ASIL-D)",
  "project.templateAutowareDescription":
    "Synthetische Autoware-AEB-Integrations-Fixture für den ersten Start. ASIL-D-Kennzeichnungen sind modellierte Anforderungen, kein Qualifizierungs- oder Konformitätsergebnis.",
  "ingest.title": "GSN-Graph-Snapshot importieren",
  "ingest.expectedRevision": "Erwartete Revision:",
  "ingest.dropHint": "GSN-v3-JSON-Graphdatei hier ablegen oder durchsuchen",
  "ingest.supportedSchemas":
    "Unterstützte Schemata: 0.4, 0.5 · Clientseitige Validierung und SHA-256-Fingerabdruck",
  "ingest.file": "Datei:",
  "ingest.graphAndSchema": "Graph / Schema:",
  "ingest.nodesAndEdges": "Knoten / Kanten:",
  "ingest.fingerprint": "SHA-256-Fingerabdruck:",
  "ingest.uploading": "Snapshot wird importiert…",
  "ingest.commit": "Snapshot ins Projekt übernehmen (R{revision})",
  "ingest.invalidJson": "Die Datei ist kein gültiges JSON.",
  "ingest.invalidObject": "Die Datei muss ein JSON-Objekt enthalten.",
  "ingest.missingNodes": "Dem Graphen fehlt ein gültiges 'nodes'-Array.",
  "ingest.missingEdges": "Dem Graphen fehlt ein gültiges 'edges'-Array.",
  "ingest.fileReadFailed": "Die Datei konnte nicht gelesen oder geparst werden.",
  "persona.title": "Desktop-Benutzerrolle (RBAC)",
  "persona.guide": "Erkunden Sie Aufgabentrennung und Zugriffskontrollen nach ISO 26262.",
  "persona.activeTitle": "Aktive Persona: {name} ({role})",
  "persona.admin": "ADMIN",
  "persona.approver": "FREIGEBER",
  "persona.editor": "BEARBEITER",
  "persona.viewer": "BETRACHTER",
  "persona.adminDescription": "Vollzugriff auf Projekte und Richtlinien.",
  "persona.approverDescription": "Befugnis zu unabhängiger Prüfung und Freigabe.",
  "persona.editorDescription": "Knoten anlegen und bearbeiten; eigene Änderungen nicht freigeben.",
  "persona.viewerDescription": "Nur-Lese-Prüfung des Graphen und Audit-Export.",
  "persona.seedAdminName": "Systemadministrator (Admin)",
  "persona.seedAssessorName": "Dr. Elena Vogt (Assessorin)",
  "persona.seedEngineerName": "Mert Aydın (FuSa-Ingenieur)",
  "persona.seedAuditorName": "TÜV-Auditor",
};
