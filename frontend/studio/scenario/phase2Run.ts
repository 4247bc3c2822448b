// Sequencing of the phase-2 runs on the servo graph: one run at a time, and an answer counts
// only if nothing (a parameter change, another project) has moved the sequence on meanwhile.
// Live frames only change the live classification.
import {
  classifyPhase2Frame,
  classifyPhase2Telemetry,
  type Phase2Classification,
  type Phase2Frame,
  type Phase2Params,
  type Phase2StreamEvent,
  type Phase2Telemetry,
} from "../../engine";

export interface Phase2RunState {
  seq: number;
  params: Phase2Params;
  result: Phase2Telemetry | null;
  error: string | null;
  running: boolean;
  liveClassification: Phase2Classification | null;
}

export const PHASE2_FAILED = "phase2_simulation_failed";
export const CLOUD_TELEMETRY_FAILED = "cloud_telemetry_failed";

export function initialPhase2Run(params: Phase2Params): Phase2RunState {
  return { seq: 0, params, result: null, error: null, running: false, liveClassification: null };
}

export function phase2ParamsChanged(state: Phase2RunState, params: Phase2Params): Phase2RunState {
  return {
    ...state,
    seq: state.seq + 1,
    params,
    result: null,
    liveClassification: null,
    error: null,
    running: false,
  };
}

/** A project load drops a run in flight but keeps the live classification. */
export function phase2ProjectLoaded(state: Phase2RunState): Phase2RunState {
  return { ...state, seq: state.seq + 1, result: null, error: null, running: false };
}

export function phase2Started(state: Phase2RunState): Phase2RunState {
  return { ...state, seq: state.seq + 1, running: true, error: null, result: null, liveClassification: null };
}

/** The outcome of the run started at `seq`; a stale one changes nothing. */
export function phase2Finished(
  state: Phase2RunState,
  seq: number,
  outcome: { result: Phase2Telemetry } | { error: unknown },
): Phase2RunState {
  if (state.seq !== seq) return state;
  if ("result" in outcome) return { ...state, result: outcome.result, running: false };
  const message = outcome.error instanceof Error ? outcome.error.message : "";
  return { ...state, error: message !== "" ? message : PHASE2_FAILED, running: false };
}

/** A live classification wins; without one the latest result's, and none before any run. */
export function phase2DisplayMode(state: Phase2RunState): Phase2Classification | null {
  if (state.liveClassification !== null) return state.liveClassification;
  return state.result === null ? null : classifyPhase2Telemetry(state.result);
}

export function phase2Frame(state: Phase2RunState, frame: Phase2Frame): Phase2RunState {
  return { ...state, liveClassification: classifyPhase2Frame(frame) };
}

export function phase2StreamEvent(state: Phase2RunState, event: Phase2StreamEvent): Phase2RunState {
  if (event === "error") return { ...state, error: CLOUD_TELEMETRY_FAILED };
  if (event === "scenario_reset") return { ...state, liveClassification: null };
  return state;
}

/**
 * Runs one simulation for `projectId` unless one is going; `get`/`set` hold the state so a late
 * answer is judged against whatever the state has become by then.
 */
export async function runPhase2(
  get: () => Phase2RunState,
  set: (state: Phase2RunState) => void,
  simulate: (projectId: string, params: Phase2Params) => Promise<Phase2Telemetry>,
  projectId: string | null,
): Promise<void> {
  if (projectId === null || get().running) return;
  const started = phase2Started(get());
  set(started);
  try {
    const result = await simulate(projectId, started.params);
    set(phase2Finished(get(), started.seq, { result }));
  } catch (error) {
    set(phase2Finished(get(), started.seq, { error }));
  }
}
