// Signal colour and badge of the header's "Autoware Bridge" and "A/G Contract" tools, read from
// the scenario state so the buttons, wherever they are drawn, agree with the banners.
import type { FaultScenario } from "./scenarioState";

export interface Indicator {
  /** "alert" pulses red, "ok" is green, undefined is neutral. */
  tone: "alert" | "ok" | undefined;
  /** Badge text: a dictionary key, or a fixed text; null for no badge. */
  badge: { key: string } | { text: string } | null;
}

const NEUTRAL: Indicator = { tone: undefined, badge: null };

/** Red with "BREACH" while an Autoware parameter fault is set. */
export function autowareBridgeIndicator(state: Pick<FaultScenario, "autowareFault">): Indicator {
  return state.autowareFault !== null ? { tone: "alert", badge: { key: "studio.breachBadge" } } : NEUTRAL;
}

/** Red with "MISMATCH" after a failed check, green with "OK" after a compatible one. */
export function contractIndicator(state: Pick<FaultScenario, "contractStatus">): Indicator {
  if (state.contractStatus === "mismatch") return { tone: "alert", badge: { key: "studio.mismatchBadge" } };
  if (state.contractStatus === "compatible") return { tone: "ok", badge: { text: "OK" } };
  return NEUTRAL;
}
