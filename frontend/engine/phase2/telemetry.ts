// Records of a phase-2 run and how the studio reads one: a torque cut-off, the fallback
// controller holding, or the nominal controller driving throughout.
import type { ExactRational } from "./rational";

export type SimplexMode = "HPC_ENGAGED" | "HAC_ENGAGED" | "STO_TRIPPED";
export const SIMPLEX_MODES: readonly SimplexMode[] = ["HPC_ENGAGED", "HAC_ENGAGED", "STO_TRIPPED"];

export const FRAMES_PER_RUN = 11;
export const TELEMETRY_SCHEMA = "cp-phase2-telemetry/1";
export const ENGINE_SCOPE = "sampled_reference_euler_unchecked/1";
export const WEB_DEMO_SCOPE = "web_demo_unchecked/1";
export const WEB_DEMO_SOURCE = "web_demo_unchecked";
/** Source tag of a run that came from an engine (local or hosted), never from this page. */
export const ENGINE_RUN_SOURCE = "engine_sampled_unchecked";

export interface Phase2Params {
  initialAngle: string;
  torqueMax: string;
  injectNeuralFault: boolean;
}

/** What the phase-2 dock starts with. */
export const DEFAULT_PHASE2_PARAMS: Phase2Params = {
  initialAngle: "0.8",
  torqueMax: "1",
  injectNeuralFault: false,
};

export interface Phase2Frame {
  frame_index: number;
  time_ms: ExactRational;
  /** Plant state; the first element is the shaft angle. */
  state_vector: ExactRational[];
  /** Null once torque is cut off. */
  barrier_value: ExactRational | null;
  applied_torque: ExactRational;
  candidate_torque: ExactRational;
  simplex_mode: SimplexMode;
  flowpipe_lower: null;
  flowpipe_upper: null;
  sto_active: boolean;
  reason_code: string;
  arbitration_receipt_digest: string | null;
}

export interface Phase2Telemetry {
  source: typeof WEB_DEMO_SOURCE | typeof ENGINE_RUN_SOURCE;
  scope: typeof WEB_DEMO_SCOPE | typeof ENGINE_SCOPE;
  frames: Phase2Frame[];
  digest: string | null;
  flowpipe_status: "not_computed";
  assessment: "not_checked";
  trusted: false;
}

export type Phase2Classification = "sto" | "fallback" | "nominal";

function barrierBreached(frame: Phase2Frame): boolean {
  const numerator = frame.barrier_value?.numerator;
  return typeof numerator === "string" && /^-?\d+$/.test(numerator) && BigInt(numerator) <= 0n;
}

/** The whole run: any cut-off or breached barrier wins over any fallback. */
export function classifyPhase2Telemetry(telemetry: Phase2Telemetry): Phase2Classification {
  const frames = telemetry.frames;
  if (frames.some((f) => f.sto_active || f.simplex_mode === "STO_TRIPPED" || barrierBreached(f)))
    return "sto";
  if (frames.some((f) => f.simplex_mode === "HAC_ENGAGED")) return "fallback";
  return "nominal";
}

/** One streamed frame as the studio shows it live. */
export function classifyPhase2Frame(frame: Phase2Frame): Phase2Classification {
  if (frame.sto_active) return "sto";
  return frame.simplex_mode === "HAC_ENGAGED" ? "fallback" : "nominal";
}
