// Demo planner-parameter evaluation: one rule (longitudinal margin at least 3.5 m), everything
// else shown for context.
import type {
  AutowareBridgeResult,
  AutowareConfig,
  AutowareEvaluationRequest,
  AutowareParameter,
} from "../records/autoware";

const SOURCE_TREE = {
  repo: "autowarefoundation/autoware.universe",
  package_path: "control/autoware_trajectory_follower_node",
  config_file: "config/lateral_longitudinal_controller.param.yaml",
  node_name: "longitudinal_controller",
} as const;

const DISCLAIMER = "Client demo mode — ROS 2 parameters evaluated client-side.";
const MIN_LONGITUDINAL_MARGIN_M = 3.5;

function readNumber(parameters: Record<string, unknown>, key: string, fallback: number): number {
  return key in parameters && parameters[key] !== undefined ? Number(parameters[key]) : fallback;
}

export function demoAutowareEvaluation(request: AutowareEvaluationRequest): AutowareBridgeResult {
  const parameters: Record<string, unknown> =
    typeof request?.parameters === "object" && request.parameters !== null ? request.parameters : {};
  const margin = readNumber(parameters, "max_longitudinal_margin", 5);
  const decel = readNumber(parameters, "emergency_stop_acceleration", -4.5);
  // NaN compares false: a margin that is not a number is not reported as a breach.
  const breached = margin < MIN_LONGITUDINAL_MARGIN_M;
  const marginParameter: AutowareParameter = {
    key: "max_longitudinal_margin",
    value: margin,
    unit: "m",
    description: "Minimum longitudinal safety margin distance to preceding obstacle before AEB trigger.",
    is_violated: breached,
    evidence_node_id: "Sn-DECEL-LIMIT",
    min_safe_threshold: MIN_LONGITUDINAL_MARGIN_M,
  };
  if (breached) {
    marginParameter.violation_reason = `Longitudinal margin ${margin.toFixed(1)}m breached stopping requirement (>= 3.5m)`;
  }
  const yamlText = typeof request?.yaml_text === "string" ? request.yaml_text : "";
  return {
    schema_version: "autoware-bridge-result/0.1",
    ...SOURCE_TREE,
    is_breached: breached,
    breached_param_keys: breached ? ["max_longitudinal_margin"] : [],
    impacted_evidence_ids: breached ? ["Sn-DECEL-LIMIT"] : [],
    raw_yaml:
      yamlText !== ""
        ? yamlText
        : `max_longitudinal_margin: ${String(margin)}\nemergency_stop_acceleration: ${String(decel)}\n`,
    trusted: false,
    scope: "client_synthetic_evaluation",
    disclaimer: DISCLAIMER,
    parameters: [
      marginParameter,
      {
        key: "emergency_stop_acceleration",
        value: decel,
        unit: "m/s²",
        description: "Target deceleration limit under emergency stop conditions.",
        is_violated: false,
        evidence_node_id: "Sn-DECEL-LIMIT",
        max_safe_threshold: -3,
      },
      {
        key: "hold_stop_margin_distance",
        value: 0.5,
        unit: "m",
        description: "Deadband stopping margin to avoid creeping after standstill.",
        is_violated: false,
        evidence_node_id: "Sn-DECEL-LIMIT",
      },
      {
        key: "stop_margin",
        value: 2,
        unit: "m",
        description: "Target standstill distance to target vehicle.",
        is_violated: false,
        evidence_node_id: "Sn-DECEL-LIMIT",
      },
      {
        key: "detection_hysteresis_ms",
        value: 100,
        unit: "ms",
        description: "Obstacle detection confirmation window before initiating braking command.",
        is_violated: false,
        evidence_node_id: "Sn-CAN-LATENCY",
      },
    ],
  };
}

export function demoAutowareConfig(): AutowareConfig {
  return {
    schema_version: "autoware-config/0.1",
    ...SOURCE_TREE,
    yaml_text: [
      "max_longitudinal_margin: 5.0",
      "emergency_stop_acceleration: -4.5",
      "hold_stop_margin_distance: 0.5",
      "stop_margin: 2.0",
      "detection_hysteresis_ms: 100",
    ]
      .map((line) => `${line}\n`)
      .join(""),
    parsed_parameters: {
      max_longitudinal_margin: 5,
      emergency_stop_acceleration: -4.5,
      hold_stop_margin_distance: 0.5,
      stop_margin: 2,
      detection_hysteresis_ms: 100,
    },
    evaluation: demoAutowareEvaluation({ parameters: { max_longitudinal_margin: 5 } }),
    disclaimer: DISCLAIMER,
  };
}
