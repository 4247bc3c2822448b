// @vitest-environment node
import type { ServerResponse } from "node:http";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { setActiveRbacUser } from "../active-user";
import {
  enterDesktopHost,
  enterWebPage,
  leaveDesktopHost,
  leaveWebPage,
  readyConnection,
} from "../test-support/host";
import {
  startLoopbackEngine,
  type LoopbackEngine,
  type RecordedRequest,
} from "../test-support/loopback-engine";
import { DesktopPhase2Client, WebPhase2Client } from "./client";
import type { Phase2StreamEvent } from "./events";
import { fetchPhase2Telemetry, phase2RequestBody } from "./request";
import { runLocalPhase2Simulation } from "./simulation";
import type { Phase2Frame, Phase2Params } from "./telemetry";
import { holdRuns, runBodyFor, serveRuns } from "./test-support/phase2-engine";
import { socketFactory } from "./test-support/fake-socket";

const NOMINAL: Phase2Params = { initialAngle: "0.8", torqueMax: "1", injectNeuralFault: false };
const SWITCHING: Phase2Params = { initialAngle: "0.59", torqueMax: "1", injectNeuralFault: false };
const FAULT: Phase2Params = { initialAngle: "0.8", torqueMax: "1", injectNeuralFault: true };
const SIMULATE = "POST /api/v1/cyberphysical/phase2/simulate";
const RUN_ID = "run_0123456789abcdefXYZ-";

let engine: LoopbackEngine;
beforeAll(async () => {
  engine = await startLoopbackEngine();
});
afterAll(() => engine.close());
beforeEach(() => {
  engine.requests.length = 0;
  engine.routes.clear();
});
afterEach(() => {
  leaveDesktopHost();
  leaveWebPage();
  setActiveRbacUser("usr_admin", "admin");
  vi.useRealTimers();
});

const firstAngle = (run: { frames: Phase2Frame[] } | null) => run?.frames[0].state_vector[0].numerator;

describe("DesktopPhase2Client", () => {
  it("asks the local engine with the token, the user and no caching, and decodes the run", async () => {
    enterDesktopHost(readyConnection(engine.baseUrl, "tok-phase2"));
    setActiveRbacUser("usr_approver", "approver");
    serveRuns(engine);
    const client = new DesktopPhase2Client();
    const run = await client.runSimulation("servo/1", NOMINAL);
    const [request] = engine.requests;
    expect(`${request.method} ${request.url}`).toBe(SIMULATE);
    expect(request.headers).toMatchObject({
      "content-type": "application/json",
      "x-talvek-token": "tok-phase2",
      "x-talvek-user-id": "usr_approver",
      "cache-control": "no-cache",
    });
    expect(request.body.toString("utf8")).toBe(phase2RequestBody("servo/1", NOMINAL));
    expect(run.source).toBe("engine_sampled_unchecked");
    expect(run.digest).toMatch(/^[0-9a-f]{64}$/);
    expect(run.frames[10].state_vector[0].numerator).toBe("409561792499119550999");
    expect(client.latestRun).toBe(run);
  });

  it("sends the user header even for an empty user id", async () => {
    enterDesktopHost(readyConnection(engine.baseUrl));
    setActiveRbacUser("", "viewer");
    serveRuns(engine);
    await fetchPhase2Telemetry("p", NOMINAL);
    expect(engine.requests[0].headers["x-talvek-user-id"]).toBe("");
  });

  it("fails with cp_engine_unavailable while the engine is not ready, sending nothing", async () => {
    enterDesktopHost({ status: "starting", base_url: null, token: null, error: null });
    await expect(new DesktopPhase2Client().runSimulation("p", NOMINAL)).rejects.toThrow(
      "cp_engine_unavailable",
    );
    await expect(fetchPhase2Telemetry("p", NOMINAL)).rejects.toThrow("cp_engine_unavailable");
    expect(engine.requests).toEqual([]);
  });

  it.each<[string, (request: RecordedRequest, response: ServerResponse) => void, string]>([
    [
      "an error status",
      (_request, response) => {
        response.writeHead(503, { "Content-Type": "application/json" });
        response.end('{"detail":"busy"}');
      },
      "phase2_http_503",
    ],
    [
      "a body that does not match its digest",
      (request, response) => {
        response.writeHead(200, { "X-CP-Digest": "0".repeat(64) });
        response.end(runBodyFor(request));
      },
      "phase2_digest_mismatch",
    ],
  ])("keeps the previous run after %s", async (_case, handler, code) => {
    enterDesktopHost(readyConnection(engine.baseUrl));
    serveRuns(engine);
    const client = new DesktopPhase2Client();
    const previous = await client.runSimulation("p", NOMINAL);
    engine.routes.set(SIMULATE, handler);
    await expect(client.runSimulation("p", FAULT)).rejects.toThrow(code);
    expect(client.latestRun).toBe(previous);
  });

  it("keeps the newer run when an older request finishes last", async () => {
    enterDesktopHost(readyConnection(engine.baseUrl));
    const held = holdRuns(engine);
    const client = new DesktopPhase2Client();
    const older = client.runSimulation("p", NOMINAL);
    const newer = client.runSimulation("p", SWITCHING);
    await vi.waitFor(() => expect(held).toHaveLength(2));
    const order = engine.requests.map((r) => JSON.parse(r.body.toString("utf8")).initial_angle.numerator);
    held[order.indexOf(59)]();
    await newer;
    held[order.indexOf(4)]();
    await older;
    expect(firstAngle(client.latestRun)).toBe("59");
  });
});

describe("WebPhase2Client without the playground", () => {
  it("runs the reference model whatever the project, sending nothing", async () => {
    enterWebPage(engine.baseUrl);
    const client = new WebPhase2Client({ playground: false });
    expect(await client.runSimulation("anything", SWITCHING)).toEqual(runLocalPhase2Simulation(SWITCHING));
    expect(await fetchPhase2Telemetry("p", FAULT)).toEqual(runLocalPhase2Simulation(FAULT));
    expect(engine.requests).toEqual([]);
    await expect(client.runSimulation("p", { ...NOMINAL, torqueMax: "0" })).rejects.toThrow(
      "reference_domain_exceeded",
    );
    expect(firstAngle(client.latestRun)).toBe("59");
  });

  it("replays the run taken at subscription, one frame every 100 ms, then completes", async () => {
    const client = new WebPhase2Client({ playground: false });
    await client.runSimulation("p", NOMINAL);
    vi.useFakeTimers();
    const frames: Phase2Frame[] = [];
    const events: Phase2StreamEvent[] = [];
    client.subscribeTelemetry(
      (f) => frames.push(f),
      (e) => events.push(e),
    );
    await client.runSimulation("p", FAULT);
    vi.advanceTimersByTime(99);
    expect(frames).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(frames).toHaveLength(1);
    vi.advanceTimersByTime(999);
    expect(frames).toHaveLength(10);
    expect(events).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(frames.map((f) => f.candidate_torque.numerator)).toEqual(Array(11).fill("0"));
    expect(events).toEqual(["complete"]);
    vi.advanceTimersByTime(10_000);
    expect(frames).toHaveLength(11);
    expect(events).toEqual(["complete"]);
  });

  it("ends a replay at once when stopped", async () => {
    const client = new DesktopPhase2Client();
    vi.useFakeTimers();
    const events: Phase2StreamEvent[] = [];
    const frames: Phase2Frame[] = [];
    const stop = client.subscribeTelemetry(
      (f) => frames.push(f),
      (e) => events.push(e),
    );
    stop();
    vi.advanceTimersByTime(10_000);
    expect(frames).toEqual([]);
    expect(events).toEqual([]);
  });
});

describe("WebPhase2Client with the playground", () => {
  const playgroundClient = () => {
    const sockets = socketFactory();
    const url = new URL(engine.baseUrl);
    const client = new WebPhase2Client({
      playground: true,
      page: () => ({ protocol: url.protocol, host: url.host, origin: url.origin }),
      openSocket: sockets.open,
    });
    return { client, sockets };
  };

  it("runs under the public project and streams the remembered run id", async () => {
    setActiveRbacUser("usr_admin", "admin");
    serveRuns(engine, { "X-Cloud-Run-Id": RUN_ID });
    const { client, sockets } = playgroundClient();
    const run = await client.runSimulation("servo-7", FAULT);
    const [request] = engine.requests;
    expect(`${request.method} ${request.url}`).toBe(SIMULATE);
    expect(JSON.parse(request.body.toString("utf8")).project_id).toBe("public-demo");
    expect(request.headers["x-talvek-user-id"]).toBeUndefined();
    expect(request.headers["x-talvek-token"]).toBeUndefined();
    expect(run.frames[0].simplex_mode).toBe("HAC_ENGAGED");
    const events: Phase2StreamEvent[] = [];
    client.subscribeTelemetry(
      () => {},
      (e) => events.push(e),
    );
    expect(sockets.last.url).toBe(
      `ws://${new URL(engine.baseUrl).host}/api/v1/cyberphysical/ws/telemetry?run_id=${RUN_ID}`,
    );
    sockets.last.open();
    expect(events).toEqual(["connected"]);
  });

  it.each([
    ["no run id", {}],
    ["a run id of 19 characters", { "X-Cloud-Run-Id": RUN_ID.slice(0, 19) }],
    ["a run id with a dot", { "X-Cloud-Run-Id": `${RUN_ID}.x` }],
    ["a run id of 65 characters", { "X-Cloud-Run-Id": "a".repeat(65) }],
  ])("refuses %s and keeps nothing of the run", async (_case, headers) => {
    serveRuns(engine, headers);
    const { client, sockets } = playgroundClient();
    await expect(client.runSimulation("p", NOMINAL)).rejects.toThrow("cloud_run_id_missing");
    expect(client.latestRun).toBeNull();
    vi.useFakeTimers();
    const events: Phase2StreamEvent[] = [];
    client.subscribeTelemetry(
      () => {},
      (e) => events.push(e),
    );
    vi.advanceTimersByTime(100);
    expect(sockets.sockets).toHaveLength(0);
    expect(events).toEqual(["complete"]);
  });
});

describe("getPhase2Client", () => {
  afterEach(() => {
    vi.unstubAllEnvs();
    vi.resetModules();
  });

  it("picks the desktop client inside the host and keeps it for the page's life", async () => {
    vi.resetModules();
    enterDesktopHost(readyConnection(engine.baseUrl));
    const module = await import("./client");
    const client = module.getPhase2Client();
    expect(client).toBeInstanceOf(module.DesktopPhase2Client);
    leaveDesktopHost();
    expect(module.getPhase2Client()).toBe(client);
  });

  it.each([
    [undefined, false],
    ["0", false],
    ["1", true],
  ])(
    "picks the web client in a browser; CLOUD_PLAYGROUND=%s turns the playground %s",
    async (value, playground) => {
      vi.resetModules();
      if (value !== undefined) vi.stubEnv("VITE_CLOUD_PLAYGROUND", value);
      const module = await import("./client");
      const client = module.getPhase2Client();
      expect(client).toBeInstanceOf(module.WebPhase2Client);
      expect((client as InstanceType<typeof module.WebPhase2Client>).options.playground).toBe(playground);
    },
  );
});
