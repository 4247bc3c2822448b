// @vitest-environment node
// The client against the real local engine process: desktop mode end to end, from creating a
// project to a revision conflict, a run artifact and the engine going away.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { AUTOWARE_AEB_TEMPLATE, type GsnGraph } from "../model";
import { formatApiError } from "./errors";
import { createProject, getProject, importSnapshot, listProjects } from "./operations/projects";
import { fetchArtifactDownload, fetchArtifactJson, runAnalysis } from "./operations/runs";
import { gapSetOf } from "./documents/gap-set";
import type { RunRecord } from "./records/run";
import { engineBinaryExists, startEngineProcess, type RunningEngine } from "./test-support/engine-process";
import { enterDesktopHost, leaveDesktopHost, readyConnection } from "./test-support/host";

const graph = (): GsnGraph => structuredClone(AUTOWARE_AEB_TEMPLATE.graph) as GsnGraph;

describe.skipIf(!engineBinaryExists)("client against the local engine", () => {
  let engine: RunningEngine;
  let projectId: string;

  beforeAll(async () => {
    engine = await startEngineProcess();
    enterDesktopHost(readyConnection(engine.baseUrl, engine.token));
    projectId = (await createProject("Autoware AEB review", "automotive")).project.project_id;
  });
  afterAll(async () => {
    leaveDesktopHost();
    await engine?.stop();
  });

  it("imports with the revision it read and gets 409 for a stale one", async () => {
    const created = await getProject(projectId);
    expect(created).toMatchObject({ revision: 1, snapshots: [] });
    const snapshot = await importSnapshot(projectId, graph(), 1);
    expect(snapshot.project_id).toBe(projectId);
    const after = await getProject(projectId);
    expect(after.revision).toBe(2);
    expect(after.snapshots.at(-1)!.snapshot_id).toBe(snapshot.snapshot_id);

    const stale = await importSnapshot(projectId, graph(), 1).catch((e: unknown) => e);
    expect(formatApiError(stale)).toMatch(/^Sürüm Çakışması \(409 Conflict\): /);
    expect((await listProjects()).map((p) => p.project_id)).toContain(projectId);
  });

  it("answers 404 for an unknown project, in Turkish", async () => {
    const missing = await getProject("no/such project").catch((e: unknown) => e);
    expect(formatApiError(missing)).toMatch(/^Bulunamadı \(404 Not Found\): /);
  });

  it("runs a gap scan and an audit export and fetches their artifacts", async () => {
    const current = (await getProject(projectId)).snapshots.at(-1)!;
    const snapshotRef = { snapshot_id: current.snapshot_id, graph_digest: current.graph_digest };

    const gaps: RunRecord = await runAnalysis(projectId, { snapshot: snapshotRef, operation: "gaps" });
    expect(gaps.status).toBe("completed");
    expect(gaps.run_id.startsWith("demo-run-")).toBe(false);
    const report = await fetchArtifactJson(projectId, gaps.run_id);
    expect(report).toHaveProperty("claims_without_evidence");
    expect(gapSetOf(report as never)).toBeInstanceOf(Set);

    const exported = await runAnalysis(projectId, {
      snapshot: snapshotRef,
      operation: "audit_export",
      claim_id: "G-OP-001",
    });
    expect(exported.artifact?.media_type).toBe("application/zip");
    const download = await fetchArtifactDownload(projectId, exported.run_id);
    expect(download.mediaType).toMatch(/^application\/zip/);
    expect(download.fileName).not.toMatch(/"/);
    const dir = mkdtempSync(join(tmpdir(), "talvek-artifact-"));
    try {
      const path = join(dir, "export.zip");
      writeFileSync(path, download.bytes);
      expect(execFileSync("unzip", ["-Z1", path], { encoding: "utf8" })).toContain("manifest.json");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("is refused with a wrong token", async () => {
    enterDesktopHost(readyConnection(engine.baseUrl, "0".repeat(64)));
    try {
      const refused = await listProjects().catch((e: unknown) => e);
      expect(formatApiError(refused)).toMatch(/^Hata \(401\): /);
    } finally {
      enterDesktopHost(readyConnection(engine.baseUrl, engine.token));
    }
  });

  it("falls back to the fixture project list once the engine has stopped", async () => {
    const second = await startEngineProcess();
    enterDesktopHost(readyConnection(second.baseUrl, second.token));
    try {
      expect(await second.stop()).toBe(0);
      expect((await listProjects()).map((p) => p.project_id)).toEqual(["autoware-aeb-first-run"]);
    } finally {
      enterDesktopHost(readyConnection(engine.baseUrl, engine.token));
    }
  });
});
