// Checks one frame object and turns it into a Phase2Frame. Engine responses and stream messages
// share the checks but differ in how the index and receipt arrive and in the failure codes.
import { fail, type Phase2FailureCode } from "./failure";
import { fromIntegerTexts, isIntegerText, toExactRational, type ExactRational } from "./rational";
import { SIMPLEX_MODES, type Phase2Frame, type SimplexMode } from "./telemetry";

export interface FrameRules {
  frameIndexMatches(value: unknown, index: number): boolean;
  receiptDigestValid(value: unknown): boolean;
  notObject: Phase2FailureCode;
  badFrame: Phase2FailureCode;
  rationalNotObject: Phase2FailureCode;
  rationalPartNotText: Phase2FailureCode;
  /** A denominator ≤ 0; null keeps the normalizer's own "invalid_rational". */
  badDenominator: Phase2FailureCode | null;
}

type JsonObject = Record<string, unknown>;

export function isJsonObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function decodeRational(value: unknown, rules: FrameRules): ExactRational {
  if (!isJsonObject(value)) fail(rules.rationalNotObject);
  const { numerator, denominator } = value;
  if (!isIntegerText(numerator) || !isIntegerText(denominator)) fail(rules.rationalPartNotText);
  if (rules.badDenominator !== null && BigInt(denominator) <= 0n) fail(rules.badDenominator);
  return toExactRational(fromIntegerTexts(numerator, denominator));
}

function checkShape(raw: unknown, index: number, rules: FrameRules): JsonObject {
  if (!isJsonObject(raw)) fail(rules.notObject);
  const wellFormed =
    rules.frameIndexMatches(raw.frame_index, index) &&
    Array.isArray(raw.state_vector) &&
    raw.state_vector.length === 4 &&
    SIMPLEX_MODES.includes(raw.simplex_mode as SimplexMode) &&
    typeof raw.sto_active === "boolean" &&
    raw.flowpipe_lower === null &&
    raw.flowpipe_upper === null &&
    typeof raw.reason_code === "string" &&
    rules.receiptDigestValid(raw.arbitration_receipt_digest);
  if (!wellFormed) fail(rules.badFrame);
  if (raw.sto_active !== (raw.simplex_mode === "STO_TRIPPED")) fail("invalid_phase2_sto");
  return raw;
}

export function decodeFrame(raw: unknown, index: number, rules: FrameRules): Phase2Frame {
  const frame = checkShape(raw, index, rules);
  const rationalOf = (value: unknown) => decodeRational(value, rules);
  return {
    frame_index: index,
    time_ms: rationalOf(frame.time_ms),
    state_vector: (frame.state_vector as unknown[]).map(rationalOf),
    barrier_value: frame.barrier_value === null ? null : rationalOf(frame.barrier_value),
    applied_torque: rationalOf(frame.applied_torque),
    candidate_torque: rationalOf(frame.candidate_torque),
    simplex_mode: frame.simplex_mode as SimplexMode,
    flowpipe_lower: null,
    flowpipe_upper: null,
    sto_active: frame.sto_active as boolean,
    reason_code: frame.reason_code as string,
    arbitration_receipt_digest: frame.arbitration_receipt_digest as string,
  };
}
