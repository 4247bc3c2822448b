// How the hub arranges the reference projects: one featured phase-2 model, then the others
// grouped by sector in a fixed order; localized texts for the six that have them.
import type { ProjectTemplate } from "../../model";

export const FEATURED_TEMPLATE_ID = "nonlinear-precision-servo-phase2";
export const SECTOR_ORDER = ["automotive", "aerospace", "robotics", "general"] as const;
export type Sector = (typeof SECTOR_ORDER)[number];

export const SECTOR_LABEL_KEYS: Record<Sector, string> = {
  automotive: "project.sectorAutomotive",
  aerospace: "project.sectorAerospace",
  robotics: "project.sectorRobotics",
  general: "project.sectorGeneral",
};

const LOCALIZED_TEXTS: Record<string, { title: string; description: string }> = {
  "pump-review": { title: "project.templatePumpTitle", description: "project.templatePumpDescription" },
  "aeb-safety-case": { title: "project.templateAebTitle", description: "project.templateAebDescription" },
  "do178c-dal-a-fbw": { title: "project.templateFbwTitle", description: "project.templateFbwDescription" },
  "eu-ai-act-humanoid": {
    title: "project.templateHumanoidTitle",
    description: "project.templateHumanoidDescription",
  },
  "openpilot-aeb-asil-d": {
    title: "project.templateOpenPilotTitle",
    description: "project.templateOpenPilotDescription",
  },
  "autoware-aeb-first-run": {
    title: "project.templateAutowareTitle",
    description: "project.templateAutowareDescription",
  },
};

export function templateTexts(
  template: ProjectTemplate,
  t: (key: string) => string,
): { title: string; description: string } {
  const keys = LOCALIZED_TEXTS[template.id];
  return keys === undefined
    ? { title: template.title, description: template.description }
    : { title: t(keys.title), description: t(keys.description) };
}

export function sectorLabel(sector: string, t: (key: string) => string): string {
  return sector in SECTOR_LABEL_KEYS ? t(SECTOR_LABEL_KEYS[sector as Sector]) : sector;
}

export function arrangeTemplates(templates: readonly ProjectTemplate[]): {
  featured: ProjectTemplate | null;
  groups: Array<{ sector: Sector; templates: ProjectTemplate[] }>;
} {
  const featured = templates.find((template) => template.id === FEATURED_TEMPLATE_ID) ?? null;
  const groups = SECTOR_ORDER.map((sector) => ({
    sector,
    templates: templates.filter((template) => template.sector === sector && template !== featured),
  })).filter((group) => group.templates.length > 0);
  return { featured, groups };
}
