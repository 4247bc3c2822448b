import { describe, expect, it } from "vitest";
import { demoEnvelope } from "../../engine/demo/envelope";
import type { EnvelopeResult } from "../../engine/records/formal";
import { AUTOWARE_AEB_TEMPLATE, OPENPILOT_AEB_TEMPLATE, PHASE2_SCENARIO } from "../../model";
import { repairRefusal, reviewedRepairValue } from "./repairRules";
import { INITIAL_FAULT_SCENARIO, scenarioKinematics, withAppliedRepair, withAutowareFault, withChangedParams, withResetParams, type FaultScenario } from "./scenarioState";
import { activeOverrides, autowareTarget, inspectorStatus, isBreachActive } from "./statusRules";

const openPilot = OPENPILOT_AEB_TEMPLATE.graph;
const autoware = AUTOWARE_AEB_TEMPLATE.graph;
const noGaps = new Set<string>();
const breached = withChangedParams(INITIAL_FAULT_SCENARIO, { roadFrictionMu: 0.5 });
const fault = { paramKey: "max_longitudinal_margin", evidenceNodeId: "Sn-DECEL-LIMIT", value: 2, reason: "too small" };

function engineResult(patch: Partial<EnvelopeResult> = {}): EnvelopeResult {
  const base = demoEnvelope({ node_id: "G-OP-001", kinematics: { ...demoKinematics } });
  return { ...base, candidate_checks: { speed: { status: "accepted" } }, ...patch };
}
const demoKinematics = {
  v0_kph: 100,
  obstacle_distance_m: 66.63,
  can_latency_ms: 2,
  sensor_latency_ms: 55,
  brake_delay_ms: 50,
  friction_mu: 0.5,
  brake_accel_limit: -6.5,
  required_margin_m: 1.5,
};

describe("scenario transitions", () => {
  it("a parameter change bumps the draft generation and withdraws an applied overlay", () => {
    const result = engineResult();
    const repaired = withAppliedRepair(breached, result.synthesized_parameters, result);
    expect(repaired.overlayActive).toBe(true);
    expect(repaired.faultParams.roadFrictionMu).toBe(0.85);
    expect(repaired.draftGeneration).toBe(breached.draftGeneration);
    // The clamped speed drives the model while the overlay is on.
    expect(scenarioKinematics(repaired).stoppingMarginM).toBe(19.75);

    const moved = withChangedParams(repaired, { canLatencyMs: 3 });
    expect(moved).toMatchObject({ overlayActive: false, synthesizedParams: null, synthesisResult: null, draftGeneration: repaired.draftGeneration + 1 });
    expect(scenarioKinematics(moved).stoppingMarginM).toBe(4.28);
    expect(withResetParams(moved).faultParams).toEqual(INITIAL_FAULT_SCENARIO.faultParams);
  });

  it("an Autoware repair keeps the kinematic parameters and confirms the baseline", () => {
    const faulted = withAutowareFault({ ...breached, autowareBaselineConfirmed: true }, fault);
    expect(faulted.autowareBaselineConfirmed).toBe(false);
    const result = engineResult();
    const repaired = withAppliedRepair(faulted, result.synthesized_parameters, result);
    expect(repaired).toMatchObject({ autowareFault: null, autowareBaselineConfirmed: true, faultParams: breached.faultParams });
  });
});

describe("status rules", () => {
  it("marks the breach set UNPROVEN only on the openPilot graph and without overlay", () => {
    expect(isBreachActive(openPilot, breached)).toBe(true);
    expect(isBreachActive({ ...openPilot, nodes: openPilot.nodes.filter((n) => n.id !== "G-OP-001") }, breached)).toBe(false);
    const overrides = activeOverrides(openPilot, noGaps, breached);
    expect([...overrides.keys()].sort()).toEqual(["G-OP-001", "G-OP-002", "G-OP-003", "G-OP-004", "Sn-CAN-LATENCY", "Sn-FRICTION", "Sn-RADAR"]);
    expect(new Set(overrides.values())).toEqual(new Set(["UNPROVEN"]));
    expect(activeOverrides(openPilot, noGaps, { ...breached, overlayActive: true }).size).toBe(0);
  });

  it("shows the Autoware baseline PROVEN except for gaps, and the fault set UNPROVEN over it", () => {
    const baseline: FaultScenario = { ...INITIAL_FAULT_SCENARIO, autowareBaselineConfirmed: true };
    const gaps = new Set(["G-OP-003"]);
    expect(Object.fromEntries(activeOverrides(autoware, gaps, baseline))).toEqual({ "Sn-DECEL-LIMIT": "PROVEN", "G-OP-001": "PROVEN" });
    const faulted = withAutowareFault(baseline, fault);
    expect(Object.fromEntries(activeOverrides(autoware, noGaps, faulted))).toEqual({
      "Sn-DECEL-LIMIT": "UNPROVEN",
      "G-OP-003": "UNPROVEN",
      "G-OP-001": "UNPROVEN",
    });
  });

  it.each([
    ["phase-2 graph", { graph_id: PHASE2_SCENARIO.graphId, nodes: [] }, noGaps, INITIAL_FAULT_SCENARIO, "Sn-X", "UNPROVEN"],
    ["gap node", autoware, new Set(["Sn-DECEL-LIMIT"]), { ...INITIAL_FAULT_SCENARIO, autowareBaselineConfirmed: true }, "Sn-DECEL-LIMIT", "UNPROVEN"],
    ["breached openPilot node", openPilot, noGaps, breached, "Sn-FRICTION", "UNPROVEN"],
    ["Autoware fault node", autoware, noGaps, withAutowareFault(INITIAL_FAULT_SCENARIO, fault), "G-OP-003", "UNPROVEN"],
    ["baseline node", autoware, noGaps, { ...INITIAL_FAULT_SCENARIO, autowareBaselineConfirmed: true }, "G-OP-001", "PROVEN"],
    ["unknown node", openPilot, noGaps, INITIAL_FAULT_SCENARIO, "nope", "UNPROVEN"],
  ] as const)("inspector: %s", (_name, graph, gaps, state, id, status) => {
    expect(inspectorStatus(id, graph, gaps, state)).toBe(status);
  });

  it("targets the active fault, else the Autoware default, else nothing", () => {
    expect(autowareTarget(openPilot, withAutowareFault(INITIAL_FAULT_SCENARIO, { ...fault, paramKey: "stop_margin" }))).toEqual({
      paramKey: "stop_margin",
      evidenceNodeId: "Sn-DECEL-LIMIT",
    });
    expect(autowareTarget(autoware, INITIAL_FAULT_SCENARIO)).toEqual({ paramKey: "max_longitudinal_margin", evidenceNodeId: "Sn-DECEL-LIMIT" });
    expect(autowareTarget(openPilot, INITIAL_FAULT_SCENARIO)).toBeNull();
  });

  it("inspector falls back to the declared status", () => {
    const node = openPilot.nodes.find((n) => n.uncertain_value?.proof_status !== undefined)!;
    expect(inspectorStatus(node.id, openPilot, noGaps, INITIAL_FAULT_SCENARIO)).toBe(node.uncertain_value!.proof_status);
  });
});

describe("repair refusals", () => {
  const good = engineResult();
  it.each([
    ["an accepted speed candidate", good, false, null],
    ["a trusted result", { ...good, trusted: true }, false, "studio.repairRejected"],
    ["an undecided current input", { ...good, current_check: { status: "unknown" } }, false, "studio.repairRejected"],
    ["the demo answer without a speed entry", demoEnvelope({ node_id: "G-OP-001", kinematics: demoKinematics }), false, "studio.repairRejected"],
    ["a rejected speed candidate", { ...good, candidate_checks: { speed: { status: "rejected" } } }, false, "studio.repairRejected"],
    ["a rejected current input under an Autoware fault", { ...good, current_check: { status: "rejected" } }, true, "studio.fixtureRejected"],
  ] as const)("%s", (_name, result, autowareFaultSet, refusal) => {
    expect(repairRefusal(result.synthesized_parameters, result as EnvelopeResult, autowareFaultSet)).toBe(refusal);
  });

  it("refuses an unrepairable candidate and a missing result", () => {
    expect(repairRefusal({ ...good.synthesized_parameters, remediable: false }, good, false)).toBe("studio.repairRejected");
    expect(repairRefusal(good.synthesized_parameters, null, false)).toBe("studio.repairRejected");
  });

  it("knows reviewed values only for the listed parameters", () => {
    expect(reviewedRepairValue("emergency_stop_acceleration")).toBe(-4.5);
    expect(reviewedRepairValue("toString")).toBeUndefined();
  });
});
