// @vitest-environment node
import { describe, expect, it } from "vitest";
import { phase2RequestBody } from "./request";
import { runLocalPhase2Simulation } from "./simulation";
import type { Phase2Frame, Phase2Params } from "./telemetry";

const params = (initialAngle: string, injectNeuralFault = false, torqueMax = "1"): Phase2Params => ({
  initialAngle,
  torqueMax,
  injectNeuralFault,
});
const fraction = (r: { numerator: string; denominator: string } | null) =>
  r === null ? null : `${r.numerator}/${r.denominator}`;
const angle = (frame: Phase2Frame) => fraction(frame.state_vector[0]);
const modes = (frames: Phase2Frame[]) => frames.map((f) => `${f.simplex_mode}/${f.reason_code}`);

describe("runLocalPhase2Simulation", () => {
  it("runs the nominal servo from 0.8 exactly", () => {
    const run = runLocalPhase2Simulation(params("0.8"));
    expect(run).toMatchObject({
      source: "web_demo_unchecked",
      scope: "web_demo_unchecked/1",
      digest: null,
      flowpipe_status: "not_computed",
      assessment: "not_checked",
      trusted: false,
    });
    expect(run.frames).toHaveLength(11);
    expect(run.frames.map(angle).slice(0, 3)).toEqual(["4/5", "401/500", "40199/50000"]);
    expect(angle(run.frames[10])).toBe("409561792499119550999/500000000000000000000");
    expect(run.frames.map((f) => fraction(f.barrier_value)).slice(0, 2)).toEqual(["9/5", "901/500"]);
    expect(new Set(modes(run.frames))).toEqual(new Set(["HPC_ENGAGED/nominal_hpc"]));
    for (const [k, frame] of run.frames.entries()) {
      expect(frame).toMatchObject({
        frame_index: k,
        sto_active: false,
        flowpipe_lower: null,
        flowpipe_upper: null,
        arbitration_receipt_digest: null,
      });
      expect(fraction(frame.time_ms)).toBe(`${10 * k}/1`);
      expect(frame.state_vector.slice(1).map(fraction)).toEqual(["0/1", "0/1", "0/1"]);
      expect(fraction(frame.applied_torque)).toBe("0/1");
      expect(fraction(frame.candidate_torque)).toBe("0/1");
    }
  });

  it.each([
    {
      name: "0.59 switches to the fallback and holds it by hysteresis",
      run: params("0.59"),
      expected: [
        ...Array(3).fill("HAC_ENGAGED/barrier_switch_threshold"),
        ...Array(8).fill("HAC_ENGAGED/hysteresis_hold"),
      ],
    },
    {
      name: "−0.5 trips the torque cut-off and latches it",
      run: params("-0.5"),
      expected: ["STO_TRIPPED/sto_boundary_breach", ...Array(10).fill("STO_TRIPPED/sto_latched")],
    },
    {
      name: "an injected fault keeps the fallback engaged",
      run: params("0.8", true),
      expected: Array(11).fill("HAC_ENGAGED/neural_out_of_bounds"),
    },
    {
      name: "an angle above 1 trips at once",
      run: params("3/2"),
      expected: ["STO_TRIPPED/sto_boundary_breach", ...Array(10).fill("STO_TRIPPED/sto_latched")],
    },
  ])("$name", ({ run, expected }) => {
    expect(modes(runLocalPhase2Simulation(run).frames)).toEqual(expected);
  });

  it.each([
    ["0.6: a barrier of exactly 8/5 is not below the switch threshold", "0.6", "HPC_ENGAGED/nominal_hpc"],
    ["1: the upper edge of the safe angles", "1", "HPC_ENGAGED/nominal_hpc"],
    ["0: the lower edge of the safe angles", "0", "HAC_ENGAGED/barrier_switch_threshold"],
  ])("decides the first frame at %s", (_case, initialAngle, expected) => {
    expect(modes(runLocalPhase2Simulation(params(initialAngle)).frames)[0]).toBe(expected);
  });

  it("freezes the angle and drops the barrier once tripped", () => {
    const frames = runLocalPhase2Simulation(params("-0.5")).frames;
    expect(new Set(frames.map(angle))).toEqual(new Set(["-1/2"]));
    expect(frames.every((f) => f.barrier_value === null && f.sto_active)).toBe(true);
  });

  it("proposes the maximum torque plus one under a fault", () => {
    expect(
      new Set(runLocalPhase2Simulation(params("0.8", true)).frames.map((f) => fraction(f.candidate_torque))),
    ).toEqual(new Set(["2/1"]));
  });

  it.each([
    ["torque 0", params("0.8", false, "0"), "reference_domain_exceeded"],
    ["torque 10.5", params("0.8", false, "10.5"), "reference_domain_exceeded"],
    ["negative torque", params("0.8", false, "-1"), "reference_domain_exceeded"],
    ["angle below −1", params("-1.01"), "reference_domain_exceeded"],
    ["angle above 2", params("2.01"), "reference_domain_exceeded"],
    ["unreadable angle", params("0,8"), "invalid_rational"],
  ])("refuses %s", (_case, run, code) => {
    expect(() => runLocalPhase2Simulation(run)).toThrow(code);
  });

  it.each([params("0.8", false, "10"), params("-1"), params("2")])("accepts the domain edge %o", (run) => {
    expect(runLocalPhase2Simulation(run).frames).toHaveLength(11);
  });
});

describe("phase2RequestBody", () => {
  it("writes the reduced fractions as JSON integers in a fixed key order", () => {
    expect(phase2RequestBody("p-1", params("0.5", true, "6/4"))).toBe(
      '{"schema_version":"cp-phase2-telemetry/1","project_id":"p-1","initial_angle":{"numerator":1,"denominator":2},' +
        '"torque_max":{"numerator":3,"denominator":2},"inject_neural_fault":true}',
    );
  });

  it("sends the fault flag only when it is exactly true", () => {
    const loose = { initialAngle: "1", torqueMax: "1", injectNeuralFault: "yes" } as unknown as Phase2Params;
    expect(JSON.parse(phase2RequestBody("p", loose)).inject_neural_fault).toBe(false);
  });

  it.each([
    ["an angle of 2^53 + 1", params("9007199254740993"), "json_integer_budget_exceeded"],
    ["a denominator of 2^53", params("1/9007199254740992"), "json_integer_budget_exceeded"],
    ["a torque of −(2^53)", params("1", false, "-9007199254740992"), "json_integer_budget_exceeded"],
    ["an unreadable torque", params("1", false, "1e3"), "invalid_rational"],
  ])("refuses %s", (_case, run, code) => {
    expect(() => phase2RequestBody("p", run)).toThrow(code);
  });

  it("keeps 2^53 − 1 exactly", () => {
    expect(phase2RequestBody("p", params("-9007199254740991"))).toContain(
      '"initial_angle":{"numerator":-9007199254740991,"denominator":1}',
    );
  });
});
