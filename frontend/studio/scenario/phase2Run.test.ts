import { describe, expect, it } from "vitest";
import {
  DEFAULT_PHASE2_PARAMS,
  runLocalPhase2Simulation,
  type Phase2Frame,
  type Phase2Telemetry,
} from "../../engine";
import {
  initialPhase2Run,
  phase2Frame,
  phase2ParamsChanged,
  phase2ProjectLoaded,
  phase2StreamEvent,
  runPhase2,
  type Phase2RunState,
} from "./phase2Run";

function holder(start: Phase2RunState = initialPhase2Run(DEFAULT_PHASE2_PARAMS)) {
  let state = start;
  return { get: () => state, set: (next: Phase2RunState) => void (state = next) };
}

/** A simulation that answers when the test says so. */
function pending() {
  let answer: (value: Phase2Telemetry) => void = () => undefined;
  let fail: (error: unknown) => void = () => undefined;
  const calls: string[] = [];
  const simulate = (projectId: string) => {
    calls.push(projectId);
    return new Promise<Phase2Telemetry>((resolve, reject) => {
      answer = resolve;
      fail = reject;
    });
  };
  return { simulate, calls, answer: (v: Phase2Telemetry) => answer(v), fail: (e: unknown) => fail(e) };
}

const telemetry = runLocalPhase2Simulation(DEFAULT_PHASE2_PARAMS);

describe("phase-2 run sequencing", () => {
  it("stores the answer of the current run and turns running off", async () => {
    const state = holder();
    const sim = pending();
    const run = runPhase2(state.get, state.set, sim.simulate, "servo");
    expect(state.get()).toMatchObject({ running: true, seq: 1 });
    sim.answer(telemetry);
    await run;
    expect(state.get()).toMatchObject({ running: false, result: telemetry, error: null });
  });

  it("ignores a second start while one runs, and a start without a project", async () => {
    const state = holder();
    const sim = pending();
    const first = runPhase2(state.get, state.set, sim.simulate, "servo");
    await runPhase2(state.get, state.set, sim.simulate, "servo");
    await runPhase2(holder().get, state.set, sim.simulate, null);
    expect(sim.calls).toEqual(["servo"]);
    sim.answer(telemetry);
    await first;
  });

  it("drops a late answer after a parameter change and stays idle", async () => {
    const state = holder();
    const sim = pending();
    const run = runPhase2(state.get, state.set, sim.simulate, "servo");
    state.set(phase2ParamsChanged(state.get(), { ...DEFAULT_PHASE2_PARAMS, injectNeuralFault: true }));
    sim.answer(telemetry);
    await run;
    expect(state.get()).toMatchObject({ running: false, result: null, error: null, seq: 2 });
    expect(state.get().params.injectNeuralFault).toBe(true);
  });

  it("drops a late failure after a project load, which keeps the live classification", async () => {
    const state = holder({ ...initialPhase2Run(DEFAULT_PHASE2_PARAMS), liveClassification: "sto" });
    const sim = pending();
    const run = runPhase2(state.get, state.set, sim.simulate, "servo");
    state.set({ ...phase2ProjectLoaded(state.get()), liveClassification: "fallback" });
    sim.fail(new Error("cp_engine_unavailable"));
    await run;
    expect(state.get()).toMatchObject({ running: false, error: null, liveClassification: "fallback" });
  });

  it.each([
    [new Error("phase2_digest_mismatch"), "phase2_digest_mismatch"],
    [new Error(""), "phase2_simulation_failed"],
    ["not an error", "phase2_simulation_failed"],
  ])("a failure %j is stored as %s", async (failure, message) => {
    const state = holder();
    const sim = pending();
    const run = runPhase2(state.get, state.set, sim.simulate, "servo");
    sim.fail(failure);
    await run;
    expect(state.get()).toMatchObject({ running: false, error: message, result: null });
  });

  it("classifies live frames and handles the stream's events", () => {
    const frame = (patch: Partial<Phase2Frame>) => ({ ...telemetry.frames[0]!, ...patch });
    let state = initialPhase2Run(DEFAULT_PHASE2_PARAMS);
    state = phase2Frame(state, frame({ sto_active: true }));
    expect(state.liveClassification).toBe("sto");
    state = phase2Frame(state, frame({ sto_active: false, simplex_mode: "HAC_ENGAGED" }));
    expect(state.liveClassification).toBe("fallback");
    state = phase2Frame(state, frame({ sto_active: false, simplex_mode: "HPC_ENGAGED" }));
    expect(state.liveClassification).toBe("nominal");
    state = phase2StreamEvent(state, "scenario_reset");
    expect(state.liveClassification).toBeNull();
    expect(phase2StreamEvent(state, "error").error).toBe("cloud_telemetry_failed");
  });
});
