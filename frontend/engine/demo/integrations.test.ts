// @vitest-environment node
// Demo answers of the integration services: thresholds and number formatting.
import { describe, expect, it } from "vitest";
import type { ContractClause, ContractsRequest, EnvelopeKinematics } from "../records/formal";
import { demoAutowareConfig, demoAutowareEvaluation } from "./autoware";
import { demoContracts, fallbackContracts } from "./contracts";
import { demoEnvelope } from "./envelope";

const kinematics = (obstacle: number): EnvelopeKinematics => ({
  v0_kph: 60,
  obstacle_distance_m: obstacle,
  can_latency_ms: 20,
  sensor_latency_ms: 30,
  brake_delay_ms: 150,
  friction_mu: 0.8,
  brake_accel_limit: -6.5,
  required_margin_m: 1.5,
});

describe("demo envelope", () => {
  it("is safe at exactly 66.5 m", () => {
    const result = demoEnvelope({ node_id: "G-OP-001", kinematics: kinematics(66.5) });
    expect(result.is_safe).toBe(true);
    expect(result.current_margin).toBeCloseTo(4.87, 12);
    expect(result.current_check).toEqual({ status: "accepted" });
    expect(result.logs[2]).toBe("[PARAM] v0=60 km/h, obstacle=66.50 m, friction_mu=0.8");
    expect(result.logs[5]).toBe(
      "[RESULT] Bounded safety envelope SAT — nominal parameters within clearance bounds.",
    );
  });

  it("is rejected at 66.49 m, with the reason and the UNSAT line", () => {
    const result = demoEnvelope({ node_id: "G-OP-001", kinematics: kinematics(66.49) });
    expect(result.is_safe).toBe(false);
    expect(result.current_check).toEqual({
      status: "rejected",
      reason: "Stopping envelope breached obstacle margin (+1.5m required)",
    });
    expect(result.logs[5]).toBe(
      "[RESULT] Nominal envelope UNSAT — synthesizing safe remediation candidate...",
    );
    expect(Object.keys(result.candidate_checks)).toEqual(["velocity_clamp", "latency_reduction"]);
    expect(result.trusted).toBe(false);
  });
});

describe("demo Autoware evaluation", () => {
  it("breaches at a margin of 2, writing it as 2.0 in the reason and 2 in the YAML", () => {
    const result = demoAutowareEvaluation({ parameters: { max_longitudinal_margin: 2 } });
    expect(result).toMatchObject({
      is_breached: true,
      breached_param_keys: ["max_longitudinal_margin"],
      impacted_evidence_ids: ["Sn-DECEL-LIMIT"],
    });
    expect(result.parameters[0]).toMatchObject({
      key: "max_longitudinal_margin",
      value: 2,
      is_violated: true,
      violation_reason: "Longitudinal margin 2.0m breached stopping requirement (>= 3.5m)",
    });
    expect(result.raw_yaml).toBe("max_longitudinal_margin: 2\nemergency_stop_acceleration: -4.5\n");
  });

  it.each<[string, Record<string, unknown>, boolean]>([
    ["the threshold itself", { max_longitudinal_margin: 3.5 }, false],
    ["just below it", { max_longitudinal_margin: 3.49 }, true],
    ["a numeric text", { max_longitudinal_margin: "1.25" }, true],
    ["a value that is no number", { max_longitudinal_margin: "wide" }, false],
    ["no margin at all", {}, false],
  ])("with %s", (_name, parameters, breached) => {
    const result = demoAutowareEvaluation({ parameters });
    expect(result.is_breached).toBe(breached);
    expect(result.parameters[0]!.is_violated).toBe(breached);
    expect("violation_reason" in result.parameters[0]!).toBe(breached);
  });

  it("keeps given YAML text and lists the five parameters in order", () => {
    const result = demoAutowareEvaluation({
      parameters: { emergency_stop_acceleration: -6.25 },
      yaml_text: "custom: 1\n",
    });
    expect(result.raw_yaml).toBe("custom: 1\n");
    expect(result.parameters.map((p) => [p.key, p.value, p.evidence_node_id])).toEqual([
      ["max_longitudinal_margin", 5, "Sn-DECEL-LIMIT"],
      ["emergency_stop_acceleration", -6.25, "Sn-DECEL-LIMIT"],
      ["hold_stop_margin_distance", 0.5, "Sn-DECEL-LIMIT"],
      ["stop_margin", 2, "Sn-DECEL-LIMIT"],
      ["detection_hysteresis_ms", 100, "Sn-CAN-LATENCY"],
    ]);
    expect(result.parameters[1]).toMatchObject({ max_safe_threshold: -3, unit: "m/s²" });
  });

  it("configuration holds the five-line YAML and an unbreached evaluation", () => {
    const config = demoAutowareConfig();
    expect(config.yaml_text).toBe(
      "max_longitudinal_margin: 5.0\nemergency_stop_acceleration: -4.5\nhold_stop_margin_distance: 0.5\nstop_margin: 2.0\ndetection_hysteresis_ms: 100\n",
    );
    expect(config.evaluation.is_breached).toBe(false);
    expect(config.evaluation.raw_yaml).toBe(
      "max_longitudinal_margin: 5\nemergency_stop_acceleration: -4.5\n",
    );
  });
});

describe("demo contract verification", () => {
  const clause = (value: ContractClause["value"]): ContractClause => ({
    variable: "brake_pedal_force",
    op: "<=",
    value,
    unit: "N",
    description: "",
  });
  const request = (target: string, value: ContractClause["value"]): ContractsRequest => ({
    source_contract: {
      component_id: "brake_pedal_unit",
      supplier_id: "a",
      assumptions: [clause(value)],
      guarantees: [],
    },
    target_contract: { component_id: target, supplier_id: "b", assumptions: [], guarantees: [] },
  });

  it.each<[string, number | null, boolean]>([
    ["actuator_esp", 500, true],
    ["actuator_esp", 501, false],
    ["actuator_esp", null, true],
    ["actuator_abs", 650, true],
  ])("target %s with brake force %s: compatible %s", (target, value, compatible) => {
    const result = demoContracts(request(target, value));
    expect(result.is_compatible).toBe(compatible);
    expect(result.violated_clauses).toHaveLength(compatible ? 0 : 1);
    expect(result.counterexample).toEqual(compatible ? null : { brake_pedal_force: 650 });
    expect(result.logs[1]).toBe(`[CONTRACT] Source: brake_pedal_unit, Target: ${target}`);
    expect(result.logs[3]).toMatch(compatible ? /compatible.*\[SAT\]$/ : /mismatch.*\[UNSAT\]$/);
  });

  it("fallback answer is compatible with three log lines", () => {
    expect(fallbackContracts()).toMatchObject({
      is_compatible: true,
      solver_time_ms: 2.4,
      counterexample: null,
    });
    expect(fallbackContracts().logs).toHaveLength(3);
  });
});
