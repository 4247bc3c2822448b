// @vitest-environment node
import { describe, expect, it } from "vitest";
import { runLocalPhase2Simulation } from "./simulation";
import {
  classifyPhase2Frame,
  classifyPhase2Telemetry,
  type Phase2Frame,
  type Phase2Telemetry,
} from "./telemetry";

const nominalRun = () =>
  runLocalPhase2Simulation({ initialAngle: "0.8", torqueMax: "1", injectNeuralFault: false });

function withFrame(index: number, change: Partial<Phase2Frame>): Phase2Telemetry {
  const run = nominalRun();
  run.frames[index] = { ...run.frames[index], ...change };
  return run;
}

describe("classifyPhase2Telemetry", () => {
  it.each<[string, Phase2Telemetry, string]>([
    ["a nominal run", nominalRun(), "nominal"],
    [
      "a run with a fault",
      runLocalPhase2Simulation({ initialAngle: "0.8", torqueMax: "1", injectNeuralFault: true }),
      "fallback",
    ],
    [
      "a tripped run",
      runLocalPhase2Simulation({ initialAngle: "-0.5", torqueMax: "1", injectNeuralFault: false }),
      "sto",
    ],
    [
      "a barrier of 0/1 as the only anomaly",
      withFrame(7, { barrier_value: { numerator: "0", denominator: "1" } }),
      "sto",
    ],
    ["a negative barrier", withFrame(7, { barrier_value: { numerator: "-1", denominator: "3" } }), "sto"],
    ["a tripped mode reported without sto_active", withFrame(9, { simplex_mode: "STO_TRIPPED" }), "sto"],
    ["sto_active reported in the nominal mode", withFrame(9, { sto_active: true }), "sto"],
    ["one fallback frame", withFrame(10, { simplex_mode: "HAC_ENGAGED" }), "fallback"],
    [
      "a cut-off after a fallback",
      {
        ...nominalRun(),
        frames: [
          withFrame(0, { simplex_mode: "HAC_ENGAGED" }).frames[0],
          withFrame(1, { sto_active: true }).frames[1],
        ],
      },
      "sto",
    ],
  ])("%s → %s", (_case, run, expected) => {
    expect(classifyPhase2Telemetry(run)).toBe(expected);
  });
});

describe("classifyPhase2Frame", () => {
  const frame = nominalRun().frames[0];
  it.each<[Partial<Phase2Frame>, string]>([
    [{}, "nominal"],
    [{ simplex_mode: "HAC_ENGAGED" }, "fallback"],
    [{ simplex_mode: "STO_TRIPPED", sto_active: true }, "sto"],
  ])("%o → %s", (change, expected) => {
    expect(classifyPhase2Frame({ ...frame, ...change })).toBe(expected);
  });
});
