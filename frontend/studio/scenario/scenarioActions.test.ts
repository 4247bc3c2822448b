import { describe, expect, it } from "vitest";
import { evaluateAutowareConfig, formatApiError, getProject, listProjects, createProject, importSnapshot } from "../../engine";
import { demoEnvelope } from "../../engine/demo/envelope";
import type { EnvelopeResult } from "../../engine/records/formal";
import type { StudioOps } from "../shell/studioData";
import { memoryPort } from "../shell/testPort";
import { applyContractResult, applyRepair, changeFaultParams, checkAutowareBaseline, resetFaultParams, runAutowareFault } from "./scenarioActions";
import { INITIAL_FAULT_SCENARIO } from "./scenarioState";

// The client operations answer from the web demo fixtures here.
const ops: StudioOps = {
  isDesktop: () => false,
  isCloudPlayground: () => false,
  listProjects,
  getProject,
  createProject,
  importSnapshot,
  setActiveRbacUser: () => undefined,
  formatApiError,
  evaluateAutowareConfig,
};

const kinematics = {
  v0_kph: 100,
  obstacle_distance_m: 66.63,
  can_latency_ms: 2,
  sensor_latency_ms: 55,
  brake_delay_ms: 50,
  friction_mu: 0.5,
  brake_accel_limit: -6.5,
  required_margin_m: 1.5,
};
const checked = (patch: Partial<EnvelopeResult> = {}): EnvelopeResult => ({
  ...demoEnvelope({ node_id: "G-OP-001", kinematics }),
  candidate_checks: { speed: { status: "accepted" } },
  ...patch,
});

describe("scenario actions", () => {
  it("changes and resets the fault parameters with the reset toast", () => {
    const { port, data, toasts } = memoryPort(ops);
    changeFaultParams(port, { roadFrictionMu: 0.5 });
    expect(data().faults).toMatchObject({ draftGeneration: 1, faultParams: { roadFrictionMu: 0.5, canLatencyMs: 2 } });
    resetFaultParams(port);
    expect(data().faults.faultParams).toEqual(INITIAL_FAULT_SCENARIO.faultParams);
    expect(data().faults.draftGeneration).toBe(2);
    expect(toasts).toEqual([{ type: "info", message: "studio.paramsReset", title: "studio.paramsResetTitle" }]);
  });

  it("confirms the Autoware baseline, then injects the confirmed 2.0 m fault and selects its evidence", async () => {
    const { port, data, toasts } = memoryPort(ops);
    await checkAutowareBaseline(port);
    expect(data().faults.autowareBaselineConfirmed).toBe(true);
    const selected: string[] = [];
    await runAutowareFault(port, (id) => selected.push(id));
    expect(data().faults.autowareFault).toEqual({
      paramKey: "max_longitudinal_margin",
      evidenceNodeId: "Sn-DECEL-LIMIT",
      value: 2,
      reason: "Longitudinal margin 2.0m breached stopping requirement (>= 3.5m)",
    });
    expect(data().faults.autowareBaselineConfirmed).toBe(false);
    expect(selected).toEqual(["Sn-DECEL-LIMIT"]);
    expect(toasts.at(-1)?.type).toBe("warning");
  });

  it("leaves the baseline unproven with a warning when the evaluation fails", async () => {
    const failing = { ...ops, evaluateAutowareConfig: () => Promise.reject(new Error("engine down")) };
    const { port, data, toasts } = memoryPort(failing, { faults: { ...INITIAL_FAULT_SCENARIO, autowareBaselineConfirmed: true } });
    await checkAutowareBaseline(port);
    expect(data().faults.autowareBaselineConfirmed).toBe(false);
    expect(toasts[0]).toMatchObject({ type: "warning", title: "studio.autowareBaselineFailed" });
    expect(toasts[0]!.message).toContain("engine down");
  });

  it("refuses the demo answer, which has no speed candidate", async () => {
    const { port, data, toasts } = memoryPort(ops);
    changeFaultParams(port, { roadFrictionMu: 0.5 });
    const demo = demoEnvelope({ node_id: "G-OP-001", kinematics });
    expect(await applyRepair(port, demo.synthesized_parameters, demo)).toBe(false);
    expect(data().faults.overlayActive).toBe(false);
    expect(toasts).toEqual([{ type: "error", message: "studio.repairRejected", title: "studio.repairNotApplied" }]);
  });

  it("applies a checked kinematic repair: nominal parameters, clamp speed, success toast", async () => {
    const { port, data, toasts } = memoryPort(ops);
    changeFaultParams(port, { roadFrictionMu: 0.5 });
    const result = checked();
    expect(await applyRepair(port, result.synthesized_parameters, result)).toBe(true);
    expect(data().faults).toMatchObject({ overlayActive: true, autowareBaselineConfirmed: true, draftGeneration: 1 });
    expect(data().faults.faultParams.roadFrictionMu).toBe(0.85);
    expect(toasts.at(-1)).toEqual({ type: "success", message: 'studio.overlayApplied {"speed":"86.4"}', title: "studio.overlayAppliedTitle" });
  });

  it("re-evaluates an Autoware fault with its reviewed value before applying", async () => {
    const { port, data } = memoryPort(ops);
    await runAutowareFault(port, () => undefined);
    expect(await applyRepair(port, checked().synthesized_parameters, checked({ current_check: { status: "rejected" } }))).toBe(false);
    expect(await applyRepair(port, checked().synthesized_parameters, checked({ current_check: { status: "accepted" } }))).toBe(true);
    expect(data().faults.autowareFault).toBeNull();
  });

  it.each([
    ["no reviewed value", "unknown_param", evaluateAutowareConfig, "studio.noRepairValue"],
    [
      "a re-evaluation still violated",
      "max_longitudinal_margin",
      async () => ({ ...(await evaluateAutowareConfig({ parameters: { max_longitudinal_margin: 1 } })) }),
      "studio.repairRuleFailed",
    ],
  ] as const)("refuses an Autoware repair with %s", async (_name, paramKey, evaluate, message) => {
    const { port, toasts } = memoryPort(
      { ...ops, evaluateAutowareConfig: evaluate },
      { faults: { ...INITIAL_FAULT_SCENARIO, autowareFault: { paramKey, evidenceNodeId: "Sn-DECEL-LIMIT", value: 1, reason: "r" } } },
    );
    const result = checked({ current_check: { status: "accepted" } });
    expect(await applyRepair(port, result.synthesized_parameters, result)).toBe(false);
    expect(toasts.at(-1)).toMatchObject({ type: "error", message });
  });

  it("records a contract verdict on the loaded graph's edges with its toast", async () => {
    const { port, data, toasts } = memoryPort(ops);
    const project = (await listProjects())[0]!;
    const document = await getProject(project.project_id);
    port.update({ currentSnapshot: document.snapshots.at(-1)! });
    const edge = document.snapshots.at(-1)!.graph.edges[1]!;
    applyContractResult(port, "mismatch", "650 N > 500 N", edge.source.node_id, edge.target.node_id);
    expect(data().faults.contractStatus).toBe("mismatch");
    expect(data().faults.contractResults[edge.id]).toEqual({ status: "mismatch", label: "650 N > 500 N" });
    expect(toasts.at(-1)).toEqual({ type: "warning", message: "650 N > 500 N", title: "studio.contractMismatch" });
  });
});
