// The object the studio runs phase-2 simulations through: the local engine inside the desktop
// host, the reference model in the browser, or the hosted playground in its own build.
import { isBuildSwitchOn } from "../build-switches";
import { engineConnection } from "../connection";
import { isDesktop } from "../host-bridge";
import { decodePhase2Response } from "./decode";
import type { Phase2EventCallback, Phase2FrameCallback, StopTelemetry } from "./events";
import { fail } from "./failure";
import { replayFrames } from "./replay";
import { fetchPhase2Telemetry, phase2RequestBody, PHASE2_SIMULATE_PATH } from "./request";
import { runLocalPhase2Simulation } from "./simulation";
import {
  openBrowserSocket,
  subscribeTelemetryStream,
  telemetrySocketUrl,
  type OpenTelemetrySocket,
  type PageAddress,
} from "./stream";
import type { Phase2Params, Phase2Telemetry } from "./telemetry";

export interface Phase2Client {
  /** Runs a simulation and remembers it as the latest run; a failed run leaves the previous one. */
  runSimulation(projectId: string, params: Phase2Params): Promise<Phase2Telemetry>;
  subscribeTelemetry(onFrame: Phase2FrameCallback, onEvent?: Phase2EventCallback): StopTelemetry;
  readonly latestRun: Phase2Telemetry | null;
}

/** The hosted playground runs every visitor's simulation under this one project. */
export const PLAYGROUND_PROJECT_ID = "public-demo";
export const CLOUD_RUN_ID_HEADER = "X-Cloud-Run-Id";
const CLOUD_RUN_ID = /^[A-Za-z0-9_-]{20,64}$/;

/**
 * Keeps the outcome of the newest request that has finished so far. Runs may overlap; an older
 * request finishing last must not replace the run of a newer one.
 */
class LatestRun<T> {
  private issued = 0;
  private heldTicket = 0;
  value: T | null = null;

  ticket(): number {
    return ++this.issued;
  }

  offer(ticket: number, value: T): void {
    if (ticket < this.heldTicket) return;
    this.heldTicket = ticket;
    this.value = value;
  }
}

export class DesktopPhase2Client implements Phase2Client {
  private readonly latest = new LatestRun<Phase2Telemetry>();

  get latestRun(): Phase2Telemetry | null {
    return this.latest.value;
  }

  async runSimulation(projectId: string, params: Phase2Params): Promise<Phase2Telemetry> {
    const ticket = this.latest.ticket();
    const connection = await engineConnection();
    if (connection.status !== "ready") fail("cp_engine_unavailable");
    const run = await fetchPhase2Telemetry(projectId, params);
    this.latest.offer(ticket, run);
    return run;
  }

  subscribeTelemetry(onFrame: Phase2FrameCallback, onEvent?: Phase2EventCallback): StopTelemetry {
    return replayFrames(this.latestRun?.frames ?? [], onFrame, onEvent);
  }
}

export interface WebPhase2ClientOptions {
  playground: boolean;
  /** The page's address; read from the page itself when absent. */
  page?: () => PageAddress & { origin: string };
  openSocket?: OpenTelemetrySocket;
}

function pageLocation(): PageAddress & { origin: string } {
  const location = (globalThis as { location?: { protocol: string; host: string; origin: string } }).location;
  return {
    protocol: location?.protocol ?? "http:",
    host: location?.host ?? "",
    origin: location?.origin ?? "",
  };
}

interface PlaygroundRun {
  run: Phase2Telemetry;
  runId: string | null;
}

export class WebPhase2Client implements Phase2Client {
  private readonly latest = new LatestRun<PlaygroundRun>();
  private readonly page: () => PageAddress & { origin: string };
  private readonly openSocket: OpenTelemetrySocket;

  constructor(readonly options: WebPhase2ClientOptions) {
    this.page = options.page ?? pageLocation;
    this.openSocket = options.openSocket ?? openBrowserSocket;
  }

  get latestRun(): Phase2Telemetry | null {
    return this.latest.value?.run ?? null;
  }

  async runSimulation(_projectId: string, params: Phase2Params): Promise<Phase2Telemetry> {
    const ticket = this.latest.ticket();
    const outcome = this.options.playground
      ? await this.runInPlayground(params)
      : { run: runLocalPhase2Simulation(params), runId: null };
    this.latest.offer(ticket, outcome);
    return outcome.run;
  }

  private async runInPlayground(params: Phase2Params): Promise<PlaygroundRun> {
    const response = await fetch(`${this.page().origin}${PHASE2_SIMULATE_PATH}`, {
      method: "POST",
      credentials: "same-origin",
      cache: "no-store",
      headers: { "Content-Type": "application/json" },
      body: phase2RequestBody(PLAYGROUND_PROJECT_ID, params),
    });
    const run = await decodePhase2Response(response);
    const runId = response.headers.get(CLOUD_RUN_ID_HEADER);
    if (runId === null || !CLOUD_RUN_ID.test(runId)) fail("cloud_run_id_missing");
    return { run, runId };
  }

  subscribeTelemetry(onFrame: Phase2FrameCallback, onEvent?: Phase2EventCallback): StopTelemetry {
    const runId = this.latest.value?.runId ?? null;
    if (runId === null) return replayFrames(this.latestRun?.frames ?? [], onFrame, onEvent);
    const url = telemetrySocketUrl(this.page(), runId);
    return subscribeTelemetryStream({ url, openSocket: this.openSocket, onFrame, onEvent });
  }
}

let sharedClient: Phase2Client | null = null;

/** Created on first use and kept for the page's life; the mode is decided at that moment. */
export function getPhase2Client(): Phase2Client {
  sharedClient ??= isDesktop()
    ? new DesktopPhase2Client()
    : new WebPhase2Client({ playground: isBuildSwitchOn("CLOUD_PLAYGROUND") });
  return sharedClient;
}
