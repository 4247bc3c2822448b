// German texts: the fault-injection dock.
import type { EN_DOCK } from "../en/dock";
import type { SectionTexts } from "../sectionTexts";

export const DE_DOCK: SectionTexts<typeof EN_DOCK> = {
  "dock.open": "Fehlersteuerung öffnen",
  "dock.minimize": "Fehlersteuerung minimieren",
  "dock.subtitle": "Live-Kinematikparameter",
  "dock.openPilotTarget": "Fehlerszenario für die comma.ai-OpenPilot-AEB-Assurance-Vorlage.",
  "dock.loadTemplate": "Vorlage laden",
  "dock.parameters": "Parameter",
  "dock.canLatency": "CAN-Bus-Latenz (ms)",
  "dock.longitudinalMargin": "Längsabstandsreserve (m)",
  "dock.surfaceFriction": "Fahrbahnreibung (μ)",
  "dock.reactionDistance": "Reaktionsweg",
  "dock.effectiveDecel": "Effektive Verzögerung",
  "dock.brakingDistance": "Bremsweg",
  "dock.stoppingMargin": "Anhaltereserve",
  "dock.breach": "Grenze überschritten",
  "dock.collision": "Kollision in diesem Modell",
  "dock.nominalHint":
    "Alle Parameter liegen innerhalb der deklarierten Grenzen dieser synthetischen Fixture.",
  "dock.breachHint": "In dieser synthetischen Fixture wurde eine deklarierte Parametergrenze überschritten.",
  "dock.marginNote": "Die angezeigte Reserve ist ein modellierter Wert, keine Sicherheitswahrscheinlichkeit.",
  "dock.checkedOverlay": "Geprüftes Hüllkurven-Overlay aktiv",
  "dock.checkedSpeed": "Geprüfte Geschwindigkeitshüllkurve",
  "dock.checkedLatency": "Geprüfte Latenzhüllkurve",
  "dock.unavailable": "Keine Telemetrie verfügbar",
  "dock.reset": "Zurücksetzen",
  "dock.resetTitle": "Auf Nennwerte zurücksetzen",
  "dock.checkRepair": "Begrenzten Reparaturkandidaten prüfen",
  "dock.repaired": "Geprüftes Overlay angewendet",
};
