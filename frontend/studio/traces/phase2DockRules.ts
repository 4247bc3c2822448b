// What the phase-2 trace dock shows for its parameters and state.
import type { Phase2DisplayMode } from "../canvas/nodePipeline";
import type { StudioI18nTexts } from "../../i18n";

/** A slider sits at the entered number; a text it cannot show (a fraction) leaves it at `fallback`. */
export function sliderPosition(text: string, fallback: number): number {
  const value = text.trim() === "" ? Number.NaN : Number(text);
  return Number.isFinite(value) ? value : fallback;
}

/** An error wins over every mode. */
export function phase2StatusText(
  texts: StudioI18nTexts["fault_dock"],
  mode: Phase2DisplayMode,
  error: string | null,
): string {
  if (error !== null) return `${texts.error}: ${error}`;
  if (mode === "sto") return texts.sto_requested;
  if (mode === "fallback") return texts.fallback;
  if (mode === "nominal") return texts.nominal;
  return texts.not_executed;
}
