// The planner workbench's working set: the obstacle-stop parameters, their sliders and demo rules,
// and the pure steps the workbench takes on engine answers.
import type {
  AutowareBridgeResult,
  AutowareConfig,
  AutowareCppScanProposal,
  AutowareParameter,
} from "../../engine/records/autoware";
import type { AutowareFault } from "../scenario/scenarioState";

export type PlannerParams = Record<string, number>;

export interface PlannerParameterRow {
  key: string;
  unit: string;
  evidence: string;
  min: number;
  max: number;
  step: number;
  decimals: number;
  guideKey: string;
  /** The local demo rule; absent when the row has none. */
  breached?: (value: number) => boolean;
}

/** The four rows shown, in order; `detection_hysteresis_ms` rides along unseen. */
export const PLANNER_ROWS: readonly PlannerParameterRow[] = [
  {
    key: "max_longitudinal_margin",
    unit: "m",
    evidence: "Sn-DECEL-LIMIT",
    min: 1,
    max: 8,
    step: 0.1,
    decimals: 1,
    guideKey: "autoware.maxMarginGuide",
    breached: (v) => v < 3.5,
  },
  {
    key: "min_longitudinal_margin",
    unit: "m",
    evidence: "Sn-DECEL-LIMIT",
    min: 0.5,
    max: 5,
    step: 0.1,
    decimals: 1,
    guideKey: "autoware.minMarginGuide",
    breached: (v) => v < 1.5,
  },
  {
    key: "emergency_stop_acceleration",
    unit: "m/s²",
    evidence: "Sn-DECEL-LIMIT",
    min: -8,
    max: -1,
    step: 0.1,
    decimals: 1,
    guideKey: "autoware.emergencyGuide",
    breached: (v) => v > -3,
  },
  {
    key: "hold_stop_margin_distance",
    unit: "m",
    evidence: "Sn-RADAR",
    min: 0.1,
    max: 1.5,
    step: 0.05,
    decimals: 2,
    guideKey: "autoware.holdGuide",
  },
];

export const NOMINAL_PLANNER_PARAMS: Readonly<PlannerParams> = Object.freeze({
  max_longitudinal_margin: 5,
  min_longitudinal_margin: 2.5,
  emergency_stop_acceleration: -4.5,
  hold_stop_margin_distance: 0.5,
  detection_hysteresis_ms: 100,
});

export const QUICK_BREACH_KEY = "max_longitudinal_margin";
export const QUICK_BREACH_VALUE = 2;
export const IMPACT_CARDS = [
  { id: "Sn-DECEL-LIMIT", textKey: "autoware.brakingBinding" },
  { id: "Sn-RADAR", textKey: "autoware.radarBinding" },
] as const;
export const PACKAGE_NAME = "autoware_motion_velocity_obstacle_stop_planner";
export const PACKAGE_URL =
  "https://github.com/autowarefoundation/autoware.universe/tree/main/planning/motion_velocity_planner/autoware_motion_velocity_obstacle_stop_module";
export const YAML_FILE_NAME = "obstacle_stop_planner.param.yaml";
export const CUSTOM_FILE_NAME = "custom_planner.hpp";

export const CUSTOM_CPP_TEMPLATE = [
  "// Custom ROS 2 planner parameters",
  "struct CustomPlannerParams {",
  "  /// [m] Critical minimum forward stopping margin before obstacle",
  "  double stop_distance_margin{3.0};",
  "",
  "  /// [m/s^2] Emergency deceleration authority",
  "  double max_braking_deceleration{4.0};",
  "",
  "  /// [ms] CAN bus command transmission latency budget",
  "  int comm_latency_threshold_ms{80};",
  "",
  "  /// [m] LiDAR lookahead detection envelope",
  "  double radar_search_distance{75.0};",
  "};",
  "",
].join("\n");

/** The value as its row shows it. */
export function formatParam(row: PlannerParameterRow, value: number): string {
  return value.toFixed(row.decimals);
}

/** Every numeric parameter of a loaded evaluation joins the set (keys beyond the five too). */
export function mergeEvaluation(
  params: PlannerParams,
  evaluation: AutowareBridgeResult | undefined,
): PlannerParams {
  const next = { ...params };
  for (const parameter of evaluation?.parameters ?? []) {
    if (typeof parameter.value === "number" && Number.isFinite(parameter.value))
      next[parameter.key] = parameter.value;
  }
  return next;
}

export function configEvaluation(config: AutowareConfig): AutowareBridgeResult | null {
  return config.evaluation ?? null;
}

/** The first violated entry of a breached evaluation. */
export function firstViolation(evaluation: AutowareBridgeResult | null): AutowareParameter | null {
  if (evaluation === null || !evaluation.is_breached) return null;
  return evaluation.parameters.find((p) => p.is_violated) ?? null;
}

/** The fault an answer asks for after `changedKey` moved: only a violation of that very key. */
export function breachFaultFor(
  answer: AutowareBridgeResult,
  changedKey: string,
  fallbackReason: string,
): AutowareFault | null {
  if (!answer.is_breached) return null;
  const hit = answer.parameters.find((p) => p.is_violated && p.key === changedKey);
  if (hit === undefined) return null;
  return {
    paramKey: hit.key,
    evidenceNodeId: hit.evidence_node_id,
    value: Number(hit.value),
    reason: hit.violation_reason ?? fallbackReason,
  };
}

/** The hand-injected fault of a violation; an absent reason is sent as empty text. */
export function violationFault(violation: AutowareParameter): AutowareFault {
  return {
    paramKey: violation.key,
    evidenceNodeId: violation.evidence_node_id,
    value: Number(violation.value),
    reason: violation.violation_reason ?? "",
  };
}

/** A scanned variable handed over as a fault: a default that is not a number counts as 0. */
export function scannedFault(proposal: AutowareCppScanProposal, reason: string): AutowareFault {
  const value = proposal.variable.default_value;
  return {
    paramKey: proposal.variable.name,
    evidenceNodeId: proposal.suggested_evidence_id,
    value: typeof value === "number" && Number.isFinite(value) ? value : 0,
    reason,
  };
}

/** Latest-wins bookkeeping: every request takes a number; only the newest answer counts. */
export class RequestSequence {
  private latest = 0;
  next(): number {
    this.latest += 1;
    return this.latest;
  }
  isLatest(n: number): boolean {
    return n === this.latest;
  }
}
