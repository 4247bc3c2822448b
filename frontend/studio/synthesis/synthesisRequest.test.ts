import { describe, expect, it } from "vitest";
import { demoEnvelope } from "../../engine/demo/envelope";
import { NOMINAL_FAULT_PARAMS } from "../scenario/stoppingMargin";
import { AUTOWARE_FIXTURE_KINEMATICS, buildKinematics, logLineStyle, marginBeforeText, runStateOf } from "./synthesisRequest";

describe("synthesis request", () => {
  it("builds the record from the fault parameters", () => {
    expect(buildKinematics(NOMINAL_FAULT_PARAMS, false)).toEqual({
      v0_kph: 100,
      obstacle_distance_m: 66.63,
      can_latency_ms: 2,
      sensor_latency_ms: 55,
      brake_delay_ms: 50,
      friction_mu: 0.85,
      brake_accel_limit: -6.5,
      required_margin_m: 1.5,
    });
    expect(buildKinematics({ ...NOMINAL_FAULT_PARAMS, radarAccuracyPct: 90 }, false).sensor_latency_ms).toBe(100);
  });

  it("sends the fixed Autoware fixture whatever the sliders say", () => {
    expect(buildKinematics({ ...NOMINAL_FAULT_PARAMS, roadFrictionMu: 0.3, canLatencyMs: 15 }, true)).toEqual(AUTOWARE_FIXTURE_KINEMATICS);
  });

  it.each([
    [true, false, "sat"],
    [false, true, "sat"],
    [false, false, "unsat"],
  ] as const)("is_safe %s, remediable %s gives %s", (isSafe, remediable, state) => {
    const base = demoEnvelope({ node_id: "G-OP-001", kinematics: buildKinematics(NOMINAL_FAULT_PARAMS, false) });
    expect(runStateOf({ ...base, is_safe: isSafe, synthesized_parameters: { ...base.synthesized_parameters, remediable } })).toBe(state);
  });

  it.each([
    ["[ERROR] Z3 SMT Envelope Synthesis failed: x", "error"],
    ["[Z3 SMT] UNREPAIRABLE_VIOLATION: no speed", "error"],
    ["[Z3 SMT] Model SAT: margin holds", "success"],
    ["[Z3 SMT] Synthesized v_max = 71.2 km/h", "success"],
    ["[Z3 SMT] Synthesized t_filter_max = 180 ms", "latency"],
    ["[Z3 SMT] Deceleration boundary: 5.1", "boundary"],
    ["[SYSTEM] Invariant breached: margin -15", "warning"],
    ["[SYSTEM] margin breached", "warning"],
    ["[SYSTEM] Invariant satisfied: margin 4.3", "satisfied"],
    ["[SYSTEM] checker ready", "system"],
    ["[Z3 SMT] (check-sat)", "solver"],
    ["[PARAM] v0=100", "plain"],
  ])("styles %s as %s", (line, style) => expect(logLineStyle(line)).toBe(style));

  it.each([
    [1.2, "+1.2m"],
    [0, "0m"],
    [-15, "-15m"],
    [null, null],
  ])("margin before %s reads %s", (margin, text) => expect(marginBeforeText(margin)).toBe(text));
});
