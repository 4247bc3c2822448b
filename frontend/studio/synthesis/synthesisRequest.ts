// What the envelope synthesis terminal sends and how it reads the answer: the kinematics
// record, the run state of a result and the style of each solver log line.
import type { EnvelopeKinematics, EnvelopeResult } from "../../engine/records/formal";
import { obstacleDistanceM, sensorLatencyMs, type FaultParams } from "../scenario/stoppingMargin";

export type RunState = "idle" | "solving" | "sat" | "unsat" | "error";

export const DEFAULT_TARGET_NODE = "G-OP-001";

/** The reviewed Autoware demo case, checked independently of the dock's sliders. */
export const AUTOWARE_FIXTURE_KINEMATICS: Readonly<EnvelopeKinematics> = Object.freeze({
  v0_kph: 86.28216716245572,
  obstacle_distance_m: 51.203912630579296,
  can_latency_ms: 3,
  sensor_latency_ms: 100,
  brake_delay_ms: 50,
  friction_mu: 0.85,
  brake_accel_limit: -6.5,
  required_margin_m: 1.5,
});

export function buildKinematics(params: FaultParams, useAutowareFixture: boolean): EnvelopeKinematics {
  if (useAutowareFixture) return { ...AUTOWARE_FIXTURE_KINEMATICS };
  return {
    v0_kph: 100,
    obstacle_distance_m: obstacleDistanceM(params.longitudinalMarginM),
    can_latency_ms: params.canLatencyMs,
    sensor_latency_ms: sensorLatencyMs(params.radarAccuracyPct),
    brake_delay_ms: 50,
    friction_mu: params.roadFrictionMu,
    brake_accel_limit: -6.5,
    required_margin_m: 1.5,
  };
}

export function runStateOf(result: EnvelopeResult): RunState {
  return result.is_safe === true || result.synthesized_parameters?.remediable === true ? "sat" : "unsat";
}

export type LogStyle = "error" | "success" | "latency" | "boundary" | "warning" | "satisfied" | "system" | "solver" | "plain";

const LOG_RULES: ReadonlyArray<[readonly string[], LogStyle]> = [
  [["[ERROR]", "UNREPAIRABLE_VIOLATION"], "error"],
  [["Model SAT:", "Synthesized v_max"], "success"],
  [["Synthesized t_filter_max"], "latency"],
  [["Deceleration boundary:"], "boundary"],
  [["Invariant breached:", "breached"], "warning"],
  [["Invariant satisfied:"], "satisfied"],
  [["[SYSTEM]"], "system"],
  [["[Z3 SMT]"], "solver"],
];

export function logLineStyle(line: string): LogStyle {
  return LOG_RULES.find(([markers]) => markers.some((marker) => line.includes(marker)))?.[1] ?? "plain";
}

/** "+1.2m", "0m", "-3m", or null when there is no margin. */
export function marginBeforeText(margin: number | null | undefined): string | null {
  if (margin === null || margin === undefined || !Number.isFinite(margin)) return null;
  return `${margin > 0 ? "+" : ""}${String(margin)}m`;
}

export function fixed(value: number | undefined, digits: number): string {
  return typeof value === "number" && Number.isFinite(value) ? value.toFixed(digits) : "—";
}
