import { describe, expect, it, vi } from "vitest";
import {
  DEFAULT_PHASE2_PARAMS,
  runLocalPhase2Simulation,
  type Phase2Client,
  type Phase2Frame,
  type Phase2Params,
  type Phase2StreamEvent,
  type Phase2Telemetry,
  type ProjectDocument,
} from "../../engine";
import { memoryPort } from "../shell/testPort";
import type { StudioOps } from "../shell/studioData";
import { loadProject } from "../shell/projectActions";
import { changePhase2Params, phase2Subscription, runPhase2Action } from "./phase2Actions";
import { phase2DisplayMode } from "./phase2Run";

const project = {
  project: { project_id: "servo-phase2" },
  snapshots: [],
  runs: [],
  revision: 1,
} as unknown as ProjectDocument;

/** A client whose runs answer when the test says so, and whose stream the test drives. */
function controlledClient() {
  const pending: { params: Phase2Params; answer: (t: Phase2Telemetry) => void }[] = [];
  let onFrame: (frame: Phase2Frame) => void = () => undefined;
  let onEvent: (event: Phase2StreamEvent) => void = () => undefined;
  const client: Phase2Client = {
    latestRun: null,
    runSimulation: (projectId, params) => {
      expect(projectId).toBe("servo-phase2");
      return new Promise((answer) => pending.push({ params, answer }));
    },
    subscribeTelemetry: (frame, event) => {
      onFrame = frame;
      onEvent = event ?? (() => undefined);
      return () => undefined;
    },
  };
  return {
    client,
    pending,
    frame: (f: Phase2Frame) => onFrame(f),
    event: (e: Phase2StreamEvent) => onEvent(e),
  };
}

function portWithProject() {
  const ops = { getProject: () => Promise.resolve(project), formatApiError: String } as unknown as StudioOps;
  return memoryPort(ops, { currentProject: project });
}

const stoRun = runLocalPhase2Simulation({ ...DEFAULT_PHASE2_PARAMS, initialAngle: "-0.5" });

describe("phase-2 run in the studio", () => {
  it("runs the current parameters for the loaded project and shows the run's classification", async () => {
    const { port, data } = portWithProject();
    const sim = controlledClient();
    changePhase2Params(port, { ...DEFAULT_PHASE2_PARAMS, initialAngle: "-0.5" });
    const run = runPhase2Action(port, sim.client);
    expect(data().phase2.running).toBe(true);
    expect(sim.pending[0]!.params.initialAngle).toBe("-0.5");
    sim.pending[0]!.answer(stoRun);
    await run;
    expect(data().phase2).toMatchObject({ running: false, result: stoRun, error: null });
    expect(phase2DisplayMode(data().phase2)).toBe("sto");
  });

  it("drops the late answer of a run overtaken by a parameter change", async () => {
    const { port, data } = portWithProject();
    const sim = controlledClient();
    const run = runPhase2Action(port, sim.client);
    changePhase2Params(port, { ...DEFAULT_PHASE2_PARAMS, torqueMax: "2" });
    sim.pending[0]!.answer(stoRun);
    await run;
    expect(data().phase2).toMatchObject({ running: false, result: null, params: { torqueMax: "2" } });
    expect(phase2DisplayMode(data().phase2)).toBeNull();
  });

  it("drops the late answer of a run overtaken by a project load", async () => {
    const { port, data } = portWithProject();
    const sim = controlledClient();
    const run = runPhase2Action(port, sim.client);
    await loadProject(port, "servo-phase2");
    sim.pending[0]!.answer(stoRun);
    await run;
    expect(data().phase2).toMatchObject({ running: false, result: null });
  });

  it("does nothing without a loaded project", async () => {
    const { port, data } = memoryPort({} as StudioOps);
    const sim = controlledClient();
    await runPhase2Action(port, sim.client);
    expect(sim.pending).toEqual([]);
    expect(data().phase2.running).toBe(false);
  });

  it("passes live frames on and classifies them, and reports a failed stream", () => {
    const { port, data } = portWithProject();
    const sim = controlledClient();
    const seen = vi.fn();
    phase2Subscription(port, sim.client)(seen);
    sim.frame(stoRun.frames[0]!);
    expect(seen).toHaveBeenCalledWith(stoRun.frames[0]);
    expect(phase2DisplayMode(data().phase2)).toBe("sto");
    sim.event("scenario_reset");
    expect(phase2DisplayMode(data().phase2)).toBeNull();
    sim.event("error");
    expect(data().phase2.error).toBe("cloud_telemetry_failed");
  });
});
