// The checks a synthesis result must pass before the studio lays its repair over the argument,
// and the reviewed values that repair each Autoware parameter.
import type { EnvelopeResult } from "../../engine/records/formal";
import type { SynthesizedParams } from "./scenarioState";

export const REVIEWED_REPAIR_VALUES: Readonly<Record<string, number>> = Object.freeze({
  max_longitudinal_margin: 5,
  min_longitudinal_margin: 2.5,
  emergency_stop_acceleration: -4.5,
  hold_stop_margin_distance: 0.5,
  stop_margin: 2,
  detection_hysteresis_ms: 100,
});

/**
 * Null when the candidate may be applied, else the dictionary key of the refusal. The result
 * must stay untrusted, the checker must have decided the current input, and the speed candidate
 * must be one the checker accepted.
 */
export function repairRefusal(
  candidate: SynthesizedParams | null | undefined,
  result: EnvelopeResult | null | undefined,
  autowareFaultSet: boolean,
): string | null {
  const current = result?.current_check?.status;
  const decisive =
    candidate?.remediable === true &&
    result !== null &&
    result !== undefined &&
    result.trusted === false &&
    (current === "accepted" || current === "rejected") &&
    result.candidate_checks?.speed?.status === "accepted";
  if (!decisive) return "studio.repairRejected";
  if (autowareFaultSet && current !== "accepted") return "studio.fixtureRejected";
  return null;
}

export function reviewedRepairValue(paramKey: string): number | undefined {
  return Object.prototype.hasOwnProperty.call(REVIEWED_REPAIR_VALUES, paramKey) ? REVIEWED_REPAIR_VALUES[paramKey] : undefined;
}
