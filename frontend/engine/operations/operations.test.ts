// @vitest-environment node
// The operations' own rules beyond their fallback class, against a real server on loopback.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { AUTOWARE_AEB_TEMPLATE } from "../../model";
import { demoProjectStore } from "../demo/project-store";
import { enterDesktopHost, enterWebPage, leaveDesktopHost, leaveWebPage, readyConnection } from "../test-support/host";
import {
  json,
  refusedBaseUrl,
  resetConnection,
  startLoopbackEngine,
  type LoopbackEngine,
} from "../test-support/loopback-engine";
import { fetchArtifactDownload, fetchArtifactJson, runAnalysis } from "./runs";
import { createProject, getProject, importSnapshot, listProjects } from "./projects";
import { verifyContracts } from "./formal";
import { getIngestJobStatus, uploadReqIFStream } from "./ingest";
import { submitNodeSignoff, verifyAuditIntegrity } from "./signoff";
import { formatApiError } from "../errors";
import type { ContractsRequest } from "../records/formal";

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
  vi.restoreAllMocks();
  engine.requests.length = 0;
  engine.routes.clear();
});

const desktop = () => enterDesktopHost(readyConnection(engine.baseUrl));
const unreachable = () => enterDesktopHost(readyConnection(refused));
const web = () => enterWebPage(engine.baseUrl);
const graph = () => structuredClone(AUTOWARE_AEB_TEMPLATE.graph);
const bodyOf = (i: number) => JSON.parse(engine.requests[i]!.body.toString("utf8")) as unknown;

describe("projects", () => {
  it("lists the fixture project and then the store's projects in web demo mode, the fixture alone when unreachable", async () => {
    web();
    const created = demoProjectStore.create("Servo review", "robotics");
    const listed = await listProjects();
    expect(listed[0]!.project_id).toBe("autoware-aeb-first-run");
    expect(listed.at(-1)).toEqual(created.project);
    unreachable();
    expect((await listProjects()).map((p) => p.project_id)).toEqual(["autoware-aeb-first-run"]);
  });

  it("gets a stored document in web demo mode, and the fixture document for other ids", async () => {
    web();
    const created = demoProjectStore.create("Servo review", "robotics");
    expect(await getProject(created.project.project_id)).toEqual(created);
    const unknown = await getProject("proj/unknown");
    expect(unknown.project.project_id).toBe("proj/unknown");
    expect(unknown.snapshots[0]!.project_id).toBe("proj/unknown");
    expect(unknown.snapshots[0]!.graph).toEqual(AUTOWARE_AEB_TEMPLATE.graph);
    // Desktop mode never reads the web store, even on a transport failure.
    unreachable();
    expect((await getProject(created.project.project_id)).snapshots[0]!.snapshot_id).toBe("snap-autoware-001");
  });

  it("creates an unstored fixture document when the engine is unreachable", async () => {
    unreachable();
    vi.spyOn(Date, "now").mockReturnValue(1_780_000_000_123);
    const document = await createProject("Flight control", "aerospace");
    expect(document.project).toMatchObject({ project_id: "demo-project-1780000000123", title: "Flight control", sector: "aerospace" });
    expect(demoProjectStore.get("demo-project-1780000000123")).toBeUndefined();
  });

  it.each<[string, () => Promise<unknown>, string, unknown]>([
    ["createProject", () => createProject("New case"), "POST /v1/projects", { title: "New case", sector: "general" }],
    ["importSnapshot", () => importSnapshot("p1", graph(), 4), "POST /v1/projects/p1/snapshots", { expected_revision: 4, graph: graph() }],
  ])("%s sends a JSON body with an explicit content type", async (_name, call, route, body) => {
    desktop();
    engine.routes.set(route, json(200, {}));
    await call();
    expect(engine.requests[0]!.headers["content-type"]).toMatch(/^application\/json/);
    expect(bodyOf(0)).toEqual(body);
  });

  it("importSnapshot in web demo mode commits into the default project at its revision, once", async () => {
    web();
    const snapshot = await importSnapshot("autoware-aeb-first-run", { ...graph(), graph_id: "mine" }, 1);
    const document = await getProject("autoware-aeb-first-run");
    expect(document.revision).toBe(2);
    expect(document.snapshots.at(-1)).toEqual(snapshot);
    expect((await listProjects()).filter((p) => p.project_id === "autoware-aeb-first-run")).toHaveLength(1);
    await expect(importSnapshot("autoware-aeb-first-run", graph(), 1)).rejects.toThrow("web_preview_revision_mismatch");
  });
});

describe("runs and artifacts", () => {
  it("runAnalysis answers a demo run when the engine is unreachable", async () => {
    unreachable();
    const run = await runAnalysis("p1", { snapshot: { snapshot_id: "s", graph_digest: "d" }, operation: "gaps" });
    expect(run.run_id).toMatch(/^demo-run-gaps-\d+$/);
    expect(run.trusted).toBe(false);
  });

  it.each<[string, unknown]>([
    ["demo-run-gaps-17", { claims_without_evidence: [], stale_evidence: [], freshness_unknown: [], support_cycles: [] }],
    ["demo-run-simulate_change-17", { format: "capa-exact/1" }],
  ])("answers %s from fixtures even in desktop mode", async (runId, expected) => {
    desktop();
    expect(await fetchArtifactJson("p1", runId)).toMatchObject(expected as object);
    expect(engine.requests).toHaveLength(0);
  });

  it("asks the engine for a demo audit-export run id, and for any run id of the engine", async () => {
    desktop();
    engine.routes.set("GET /v1/projects/p1/runs/demo-run-audit_export-17/artifact", json(200, { a: 1 }));
    engine.routes.set("GET /v1/projects/p1/runs/run%2Fgaps/artifact", json(200, { b: 2 }));
    expect(await fetchArtifactJson("p1", "demo-run-audit_export-17")).toEqual({ a: 1 });
    expect(await fetchArtifactJson("p1", "run/gaps")).toEqual({ b: 2 });
    expect(engine.requests.map((r) => r.headers.accept)).toEqual(["application/json", "application/json"]);
  });

  it.each<[string, Record<string, string>, string | undefined, string, string]>([
    ["a quoted file name", { "Content-Disposition": 'attachment; filename="run-42.zip"', "Content-Type": "application/zip" }, undefined, "run-42.zip", "application/zip"],
    ["a bare file name", { "Content-Disposition": "attachment; filename=report.json; size=3" }, undefined, "report.json", "application/octet-stream"],
    ["no disposition", {}, undefined, "talvek-artifact-r-7.bin", "application/octet-stream"],
    ["a given name", { "Content-Disposition": 'attachment; filename="x.zip"' }, "chosen.zip", "chosen.zip", "application/octet-stream"],
  ])("downloads with %s", async (_name, headers, given, fileName, mediaType) => {
    desktop();
    const bytes = Buffer.from([0x50, 0x4b, 0x00, 0xff]);
    engine.routes.set("GET /v1/projects/p1/runs/r-7/artifact", (_req, res) => {
      res.writeHead(200, headers);
      res.end(bytes);
    });
    const download = await fetchArtifactDownload("p1", "r-7", given);
    expect(download.fileName).toBe(fileName);
    expect(download.mediaType).toBe(mediaType);
    expect(Buffer.from(download.bytes)).toEqual(bytes);
  });

  it("shows the engine's detail when a byte download fails", async () => {
    desktop();
    engine.routes.set("GET /v1/projects/p1/runs/r-8/artifact", json(404, { detail: "run r-8 has no artifact" }));
    const failure = await fetchArtifactDownload("p1", "r-8").catch((e: unknown) => e);
    expect(formatApiError(failure)).toBe("Bulunamadı (404 Not Found): run r-8 has no artifact");
  });

  it("builds the demo audit export for demo run ids without asking the engine", async () => {
    desktop();
    const download = await fetchArtifactDownload("p1", "demo-run-audit_export-5");
    expect(download.fileName).toBe("talvek-v-audit-p1-G-OP-001.zip");
    expect(download.mediaType).toBe("application/zip");
    expect(Buffer.from(download.bytes.subarray(0, 4)).toString("latin1")).toBe("PK\u0003\u0004");
    expect(engine.requests).toHaveLength(0);
  });
});

describe("sign-off and ledger", () => {
  const context = { snapshot_id: "snap-1", snapshot_digest: "sd", node_content_digest: "nd" };

  it.each<[string, string | undefined, Record<string, unknown>]>([
    ["with a rationale", "reviewed on HIL bench", { rationale: "reviewed on HIL bench" }],
    ["without a rationale", "", {}],
  ])("submits the bound context %s", async (_name, rationale, extra) => {
    desktop();
    engine.routes.set("POST /v1/projects/p1/nodes/Sn-RADAR/signoff", json(200, {}));
    await submitNodeSignoff("p1", "Sn-RADAR", "APPROVE", context, 3, rationale);
    expect(bodyOf(0)).toEqual({ action: "APPROVE", ...extra, ...context, expected_policy_generation: 3 });
  });

  it.each<[string | undefined, unknown]>([
    ["G-OP-001", { node_id: "G-OP-001" }],
    [undefined, {}],
  ])("verifies the ledger of node %s", async (nodeId, body) => {
    desktop();
    engine.routes.set("POST /v1/projects/p1/audit-ledger/verify", json(200, {}));
    await verifyAuditIntegrity("p1", nodeId);
    expect(bodyOf(0)).toEqual(body);
  });
});

describe("verifyContracts", () => {
  const request: ContractsRequest = {
    source_contract: { component_id: "brake_ecu", supplier_id: "s1", assumptions: [], guarantees: [] },
    target_contract: { component_id: "actuator_esp", supplier_id: "s2", assumptions: [], guarantees: [] },
  };
  const SCOPED = "POST /v1/projects/p1/formal/verify-contracts";
  const GLOBAL = "POST /v1/formal/verify-contracts";

  it("uses the project-scoped answer when it comes", async () => {
    desktop();
    engine.routes.set(SCOPED, json(200, { scoped: true }));
    expect(await verifyContracts(request, "p1")).toEqual({ scoped: true });
    expect(engine.requests.map((r) => `${r.method} ${r.url}`)).toEqual([SCOPED]);
  });

  it("warns and asks the global solver when the project-scoped check fails", async () => {
    desktop();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    engine.routes.set(SCOPED, json(404, { detail: "no such project" }));
    engine.routes.set(GLOBAL, json(200, { global: true }));
    expect(await verifyContracts(request, "p1")).toEqual({ global: true });
    expect(engine.requests.map((r) => `${r.method} ${r.url}`)).toEqual([SCOPED, GLOBAL]);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0]![0]).toBe("Project-scoped contract verification failed, falling back to global solver:");
  });

  it.each<[string, () => void, "fallback" | number]>([
    ["connection refused", unreachable, "fallback"],
    ["connection reset", () => { desktop(); engine.routes.set(GLOBAL, resetConnection); }, "fallback"],
    ["status 422", () => { desktop(); engine.routes.set(GLOBAL, json(422, { detail: "bad clause" })); }, 422],
  ])("global check with %s", async (_name, enter, expected) => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    enter();
    const outcome = await verifyContracts(request).then(
      (r) => (r.proof_hash === "demo-contract-proof-fallback" ? "fallback" : r),
      (e: { response?: { status: number } }) => e.response?.status,
    );
    expect(outcome).toBe(expected);
  });

  it("computes the demo answer in web demo mode without a request", async () => {
    web();
    expect((await verifyContracts(request, "p1")).proof_hash).toBe("demo-contract-proof-hash-789a");
    expect(engine.requests).toHaveLength(0);
  });
});

describe("ingest", () => {
  it("answers demo job ids without asking the engine, in both modes", async () => {
    desktop();
    expect(await getIngestJobStatus("demo-reqif-job-001")).toMatchObject({ job_id: "demo-reqif-job-001", status: "completed" });
    web();
    const job = await getIngestJobStatus("demo-x", "p1");
    expect(job.job_id).toBe("demo-x");
    expect(job.result).toBeUndefined();
    expect(engine.requests).toHaveLength(0);
  });

  it("uploads the file as the single multipart field and follows the project scope", async () => {
    desktop();
    engine.routes.set("POST /v1/projects/p%201/ingest/reqif-stream", json(200, { job_id: "job-1" }));
    const file = new Blob(["<REQ-IF/>"], { type: "application/xml" });
    expect(await uploadReqIFStream(file, "p 1")).toEqual({ job_id: "job-1" });
    const sent = engine.requests[0]!;
    expect(sent.headers["content-type"]).toMatch(/^multipart\/form-data; boundary=/);
    expect(sent.body.toString("utf8")).toMatch(/name="file"[\s\S]*<REQ-IF\/>/);
  });

  it("answers the job without a result when the engine is unreachable, with it in web demo mode", async () => {
    unreachable();
    expect((await uploadReqIFStream(new Blob(["x"]))).result).toBeUndefined();
    web();
    expect((await uploadReqIFStream(new Blob(["x"]))).result?.snapshot).toEqual(AUTOWARE_AEB_TEMPLATE.graph);
  });
});
