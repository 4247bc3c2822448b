// @vitest-environment node
// Each fallback class in both modes against a real server on loopback: engine answers, HTTP
// error statuses, refused and reset connections, and a hook that refuses to send.
import axios from "axios";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { AUTOWARE_AEB_TEMPLATE } from "../model";
import { demoProjectStore } from "./demo/project-store";
import { getAutowareConfig } from "./operations/autoware";
import { getNodeSignoff } from "./operations/signoff";
import { importSnapshot, listProjects } from "./operations/projects";
import { temporalCapabilities } from "./operations/temporal";
import {
  enterDesktopHost,
  enterWebPage,
  leaveDesktopHost,
  leaveWebPage,
  readyConnection,
} from "./test-support/host";
import {
  json,
  refusedBaseUrl,
  resetConnection,
  startLoopbackEngine,
  type LoopbackEngine,
  type RouteHandler,
} from "./test-support/loopback-engine";

let engine: LoopbackEngine;
let refused: string;

beforeAll(async () => {
  engine = await startLoopbackEngine();
  refused = await refusedBaseUrl();
});
afterAll(() => engine.close());
afterEach(() => {
  leaveDesktopHost();
  leaveWebPage();
  vi.unstubAllEnvs();
  engine.requests.length = 0;
  engine.routes.clear();
});

const ENGINE_ANSWER = { answered_by: "engine" };
const storeProject = demoProjectStore.create("Pump review", "general").project.project_id;

interface ClassCase {
  call: () => Promise<unknown>;
  /** Engine-side request line; in web demo mode the path keeps its /api/backend prefix. */
  route: string;
  isFixture: (answer: unknown) => boolean;
}

const CLASSES: Record<"E" | "D" | "F" | "W" | "S", ClassCase> = {
  E: {
    call: () => temporalCapabilities("p 1"),
    route: "GET /v1/projects/p%201/temporal-jobs/capabilities",
    isFixture: () => false,
  },
  D: {
    call: () => getNodeSignoff("p 1", "Sn-RADAR"),
    route: "GET /v1/projects/p%201/nodes/Sn-RADAR/signoff",
    isFixture: (a) => (a as { policy?: { policy_id?: string } }).policy?.policy_id === "policy-Sn-RADAR",
  },
  F: {
    call: getAutowareConfig,
    route: "GET /v1/integrations/autoware/config",
    isFixture: (a) =>
      (a as { scope?: string; evaluation?: { scope?: string } }).evaluation?.scope ===
      "client_synthetic_evaluation",
  },
  W: {
    call: () => importSnapshot(storeProject, structuredClone(AUTOWARE_AEB_TEMPLATE.graph), 1),
    route: `POST /v1/projects/${storeProject}/snapshots`,
    isFixture: (a) => (a as { graph_digest?: string }).graph_digest === "unverified-web-preview",
  },
  // Switch off: behaves as F.
  S: {
    call: listProjects,
    route: "GET /v1/projects",
    isFixture: (a) =>
      Array.isArray(a) && (a[0] as { project_id?: string })?.project_id === "autoware-aeb-first-run",
  },
};

type Expected = "engine" | "fixture" | number | "transport" | "hook";
type Outcome = "ok" | "status 500" | "refused" | "reset" | "not ready";

const HANDLERS: Partial<Record<Outcome, RouteHandler>> = {
  ok: json(200, ENGINE_ANSWER),
  "status 500": json(500, { detail: "ledger inconsistent" }),
  reset: resetConnection,
};

async function observe(call: () => Promise<unknown>, isFixture: (a: unknown) => boolean): Promise<Expected> {
  try {
    const answer = await call();
    if (JSON.stringify(answer) === JSON.stringify(ENGINE_ANSWER)) return "engine";
    if (isFixture(answer)) return "fixture";
    throw new Error(`unexpected answer ${JSON.stringify(answer)}`);
  } catch (error) {
    if (!axios.isAxiosError(error)) {
      if (error instanceof Error && error.message.startsWith("unexpected answer")) throw error;
      return "hook";
    }
    return error.response?.status ?? "transport";
  }
}

function enterDesktop(outcome: Outcome): void {
  if (outcome === "not ready")
    enterDesktopHost({ status: "starting", base_url: null, token: null, error: null });
  else enterDesktopHost(readyConnection(outcome === "refused" ? refused : engine.baseUrl));
}

// [class, outcome, expected in desktop mode]
const DESKTOP: [keyof typeof CLASSES, Outcome, Expected][] = [
  ...(["E", "D", "F", "W", "S"] as const).flatMap((c) => [
    [c, "ok", "engine"] as [typeof c, Outcome, Expected],
    [c, "status 500", 500] as [typeof c, Outcome, Expected],
    [c, "not ready", "hook"] as [typeof c, Outcome, Expected],
  ]),
  ["E", "refused", "transport"],
  ["E", "reset", "transport"],
  ["D", "refused", "transport"],
  ["D", "reset", "transport"],
  ["F", "refused", "fixture"],
  ["F", "reset", "fixture"],
  ["W", "refused", "transport"],
  ["W", "reset", "transport"],
  ["S", "refused", "fixture"],
  ["S", "reset", "fixture"],
];

describe("desktop mode", () => {
  it.each(DESKTOP)("class %s, engine %s → %s", async (cls, outcome, expected) => {
    const { call, route, isFixture } = CLASSES[cls];
    enterDesktop(outcome);
    const handler = HANDLERS[outcome];
    if (handler) engine.routes.set(route, handler);
    expect(await observe(call, isFixture)).toBe(expected);
    const sent = outcome === "ok" || outcome === "status 500" || outcome === "reset";
    expect(engine.requests.map((r) => `${r.method} ${r.url}`)).toEqual(sent ? [route] : []);
  });

  it("class F answers its fixture when the page left the host while the request failed", async () => {
    enterDesktop("ok");
    engine.routes.set(CLASSES.F.route, (request, response) => {
      leaveDesktopHost();
      json(500, { detail: "late" })(request, response);
    });
    expect(await observe(CLASSES.F.call, CLASSES.F.isFixture)).toBe("fixture");
  });
});

// [class, expected in web demo mode]: only class E (and S when switched on) reaches the page origin.
const WEB: [keyof typeof CLASSES, Expected][] = [
  ["E", "engine"],
  ["D", "fixture"],
  ["F", "fixture"],
  ["W", "fixture"],
  ["S", "fixture"],
];

describe("web demo mode", () => {
  it.each(WEB)("class %s → %s", async (cls, expected) => {
    const { call, route, isFixture } = CLASSES[cls];
    enterWebPage(engine.baseUrl);
    const [method, path] = route.split(" ");
    const webRoute = `${method} /api/backend${path}`;
    engine.routes.set(webRoute, json(200, ENGINE_ANSWER));
    expect(await observe(call, isFixture)).toBe(expected);
    expect(engine.requests.map((r) => `${r.method} ${r.url}`)).toEqual(
      expected === "engine" ? [webRoute] : [],
    );
  });

  it("class E passes the page origin's error status on", async () => {
    enterWebPage(engine.baseUrl);
    expect(await observe(CLASSES.E.call, CLASSES.E.isFixture)).toBe(404);
  });
});

describe("class S with the temporal backend switched on", () => {
  it.each<[string, () => void, Expected]>([
    ["web demo mode sends to the page origin", () => enterWebPage(engine.baseUrl), "engine"],
    ["desktop mode, engine answers", () => enterDesktop("ok"), "engine"],
    ["desktop mode, connection refused", () => enterDesktop("refused"), "transport"],
  ])("%s", async (_name, enter, expected) => {
    vi.stubEnv("VITE_TEMPORAL_BACKEND", "1");
    enter();
    engine.routes.set("GET /v1/projects", json(200, ENGINE_ANSWER));
    engine.routes.set("GET /api/backend/v1/projects", json(200, ENGINE_ANSWER));
    expect(await observe(CLASSES.S.call, CLASSES.S.isFixture)).toBe(expected);
  });

  it("is off for any value but exactly 1", async () => {
    vi.stubEnv("VITE_TEMPORAL_BACKEND", "true");
    enterWebPage(engine.baseUrl);
    expect(await observe(CLASSES.S.call, CLASSES.S.isFixture)).toBe("fixture");
    expect(engine.requests).toHaveLength(0);
  });
});
