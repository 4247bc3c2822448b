// @vitest-environment node
// The request hook against a real server on loopback: what actually goes over the wire.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { getActiveRbacUser, setActiveRbacUser } from "./active-user";
import { formatApiError } from "./errors";
import { engineHttp, isTransportFailure } from "./http";
import {
  enterDesktopHost,
  enterWebPage,
  leaveDesktopHost,
  leaveWebPage,
  readyConnection,
} from "./test-support/host";
import { json, startLoopbackEngine, type LoopbackEngine } from "./test-support/loopback-engine";

let engine: LoopbackEngine;

beforeAll(async () => {
  engine = await startLoopbackEngine();
});
afterAll(() => engine.close());
afterEach(() => {
  leaveDesktopHost();
  leaveWebPage();
  setActiveRbacUser("usr_admin", "admin");
  engine.requests.length = 0;
  engine.routes.clear();
});

describe("desktop mode", () => {
  it.each<[string, string]>([
    ["/api/backend/v1/projects", "/v1/projects"],
    ["/api/backend/api/backend/v1/x", "/api/backend/v1/x"],
    [`/api/backend/v1/projects/${encodeURIComponent("a/b c")}`, "/v1/projects/a%2Fb%20c"],
    ["/v1/projects", "/v1/projects"],
    ["/api/backendish/v1", "/api/backendish/v1"],
  ])("sends %s to the engine as %s with token and user", async (path, onWire) => {
    enterDesktopHost(readyConnection(engine.baseUrl, "tok-desktop"));
    engine.routes.set(`GET ${onWire}`, json(200, { ok: true }));
    await expect(engineHttp.get(path).then((r) => r.data)).resolves.toEqual({ ok: true });
    expect(engine.requests).toHaveLength(1);
    expect(engine.requests[0]!.url).toBe(onWire);
    expect(engine.requests[0]!.headers["x-talvek-token"]).toBe("tok-desktop");
    expect(engine.requests[0]!.headers["x-talvek-user-id"]).toBe("usr_admin");
  });

  it("asks the host afresh for every request and follows a moved engine", async () => {
    const second = await startLoopbackEngine();
    try {
      let target = engine.baseUrl;
      const host = enterDesktopHost(async () => readyConnection(target));
      engine.routes.set("GET /v1/projects", json(200, ["first"]));
      second.routes.set("GET /v1/projects", json(200, ["second"]));
      expect((await engineHttp.get("/api/backend/v1/projects")).data).toEqual(["first"]);
      target = second.baseUrl;
      expect((await engineHttp.get("/api/backend/v1/projects")).data).toEqual(["second"]);
      expect(host.invocations).toEqual(["engine_connection", "engine_connection"]);
    } finally {
      await second.close();
    }
  });

  it.each<[string, Parameters<typeof enterDesktopHost>[0], string]>([
    [
      "starting without an error text",
      { status: "starting", base_url: null, token: null, error: null },
      "Yerel motor henüz hazır değil.",
    ],
    [
      "failed with the host's text",
      { status: "failed", base_url: null, token: null, error: "Yerel motor başlatılamadı" },
      "Yerel motor başlatılamadı",
    ],
    [
      "ready on a host name",
      { status: "ready", base_url: "http://localhost:4100", token: "t", error: null },
      "Geçersiz yerel motor bağlantısı",
    ],
  ])("fails before sending when the engine is %s", async (_name, connection, message) => {
    enterDesktopHost(connection);
    const failure = await engineHttp.get("/api/backend/v1/projects").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect(formatApiError(failure)).toBe(message);
    expect(isTransportFailure(failure)).toBe(false);
    expect(engine.requests).toHaveLength(0);
  });
});

describe("both modes", () => {
  it("omits the user header for an empty user id and uses the latest user", async () => {
    enterDesktopHost(readyConnection(engine.baseUrl));
    engine.routes.set("GET /v1/projects", json(200, []));
    setActiveRbacUser("", "viewer");
    await engineHttp.get("/api/backend/v1/projects");
    setActiveRbacUser("usr_approver", "approver");
    await engineHttp.get("/api/backend/v1/projects");
    expect(engine.requests.map((r) => r.headers["x-talvek-user-id"])).toEqual([undefined, "usr_approver"]);
    expect(getActiveRbacUser()).toEqual({ userId: "usr_approver", role: "approver" });
  });

  it("sends web demo requests to the page's origin with the path unchanged and no token", async () => {
    enterWebPage(engine.baseUrl);
    engine.routes.set("GET /api/backend/v1/integrations/reqif/sample", json(200, { items: [] }));
    await engineHttp.get("/api/backend/v1/integrations/reqif/sample");
    expect(engine.requests[0]!.headers["x-talvek-token"]).toBeUndefined();
    expect(engine.requests[0]!.headers["x-talvek-user-id"]).toBe("usr_admin");
  });
});
