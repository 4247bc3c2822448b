// The scenario flags the shell holds beside the stored graph: fault parameters, the checked
// repair overlay and the Autoware parameter fault. Everything shown is derived from this.
import type { EnvelopeResult } from "../../engine/records/formal";
import type { ContractOverlayEntry } from "../../model";
import { computeKinematics, NOMINAL_FAULT_PARAMS, type FaultParams, type Kinematics } from "./stoppingMargin";

export type SynthesizedParams = EnvelopeResult["synthesized_parameters"];

export interface AutowareFault {
  paramKey: string;
  evidenceNodeId: string;
  value: number;
  reason: string;
}

export interface FaultScenario {
  faultParams: FaultParams;
  /** Bumped on every parameter change and reset; the inspector drops its drafts on it. */
  draftGeneration: number;
  overlayActive: boolean;
  synthesizedParams: SynthesizedParams | null;
  synthesisResult: EnvelopeResult | null;
  autowareBaselineConfirmed: boolean;
  autowareFault: AutowareFault | null;
  contractStatus: "none" | "compatible" | "mismatch";
  /** Kept across project loads; the layout reads it by edge id, then by pair key. */
  contractResults: Record<string, ContractOverlayEntry>;
}

export const INITIAL_FAULT_SCENARIO: FaultScenario = {
  faultParams: { ...NOMINAL_FAULT_PARAMS },
  draftGeneration: 0,
  overlayActive: false,
  synthesizedParams: null,
  synthesisResult: null,
  autowareBaselineConfirmed: false,
  autowareFault: null,
  contractStatus: "none",
  contractResults: {},
};

/** The model at the applied repair's speed while the overlay is on, else at 100 km/h. */
export function scenarioKinematics(state: FaultScenario): Kinematics {
  const clamp = state.overlayActive ? state.synthesizedParams?.v_safe_max_kph : undefined;
  return computeKinematics(state.faultParams, typeof clamp === "number" && Number.isFinite(clamp) ? clamp : null);
}

const WITHDRAWN = { overlayActive: false, synthesizedParams: null, synthesisResult: null } as const;

export function withChangedParams(state: FaultScenario, patch: Partial<FaultParams>): FaultScenario {
  return { ...state, ...WITHDRAWN, draftGeneration: state.draftGeneration + 1, faultParams: { ...state.faultParams, ...patch } };
}

export function withResetParams(state: FaultScenario): FaultScenario {
  return { ...state, ...WITHDRAWN, draftGeneration: state.draftGeneration + 1, faultParams: { ...NOMINAL_FAULT_PARAMS } };
}

export function withAutowareFault(state: FaultScenario, fault: AutowareFault): FaultScenario {
  return { ...state, ...WITHDRAWN, autowareFault: fault, autowareBaselineConfirmed: false };
}

/** The overlay goes on; without an Autoware fault the kinematic fixture returns to nominal. */
export function withAppliedRepair(state: FaultScenario, candidate: SynthesizedParams, result: EnvelopeResult): FaultScenario {
  return {
    ...state,
    faultParams: state.autowareFault === null ? { ...NOMINAL_FAULT_PARAMS } : state.faultParams,
    overlayActive: true,
    autowareFault: null,
    synthesizedParams: candidate,
    synthesisResult: result,
    autowareBaselineConfirmed: true,
  };
}
