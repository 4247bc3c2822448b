import { describe, expect, it } from "vitest";
import { TEMPLATES } from "../../model";
import { arrangeTemplates, sectorLabel, templateTexts } from "./templateCatalogue";

describe("hub template catalogue", () => {
  it("features the phase-2 model and groups the shipped templates by sector", () => {
    const { featured, groups } = arrangeTemplates(TEMPLATES);
    expect(featured?.id).toBe("nonlinear-precision-servo-phase2");
    expect(groups.map((g) => [g.sector, g.templates.map((t) => t.id)])).toEqual([
      ["automotive", ["aeb-safety-case", "openpilot-aeb-asil-d", "autoware-aeb-first-run"]],
      ["aerospace", ["do178c-dal-a-fbw"]],
      ["robotics", ["pump-review", "eu-ai-act-humanoid", "civil-precision-servo-axis"]],
    ]);
  });

  it("has no featured block without the phase-2 model", () => {
    expect(
      arrangeTemplates(TEMPLATES.filter((t) => t.id !== "nonlinear-precision-servo-phase2")).featured,
    ).toBeNull();
  });

  it("localizes six templates and shows the stored texts of the others", () => {
    const t = (key: string) => `«${key}»`;
    const byId = (id: string) => TEMPLATES.find((x) => x.id === id)!;
    expect(templateTexts(byId("pump-review"), t).title).toBe("«project.templatePumpTitle»");
    expect(templateTexts(byId("civil-precision-servo-axis"), t).title).toBe(
      "Civil Precision Servo Axis (reference preview)",
    );
    expect(sectorLabel("aerospace", t)).toBe("«project.sectorAerospace»");
    expect(sectorLabel("maritime", t)).toBe("maritime");
  });
});
