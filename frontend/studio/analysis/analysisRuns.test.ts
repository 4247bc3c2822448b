import { describe, expect, it } from "vitest";
import { formatApiError, type ProjectDocument, type RunRecord, type RunRequest } from "../../engine";
import { PUMP_REVIEW_TEMPLATE } from "../../model";
import type { StudioOps } from "../shell/studioData";
import { memoryPort } from "../shell/testPort";
import { INITIAL_SIMULATION_FORM, simulationRequest } from "./analysisRequests";
import {
  downloadRunArtifact,
  runAuditExport,
  runGapScan,
  runSimulation,
  type AnalysisOps,
} from "./analysisRuns";

const snapshot = {
  schema_version: "talvek-snapshot/0.1",
  snapshot_id: "snap-1",
  project_id: "p1",
  graph: PUMP_REVIEW_TEMPLATE.graph,
  graph_digest: "d".repeat(64),
  recorded_at: "2026-12-16T00:00:00Z",
  source_ids: [],
  origin: "imported_candidate",
} as ProjectDocument["snapshots"][number];

function documentWith(runs: RunRecord[]): ProjectDocument {
  return {
    schema_version: "talvek-project-document/0.1",
    project: {
      schema_version: "talvek-project/0.1",
      project_id: "p1",
      title: "Pump",
      sector: "general",
      created_at: "",
    },
    revision: 1,
    // A fresh copy, as the engine's answer is.
    snapshots: [{ ...snapshot }],
    sources: [],
    runs,
  } as unknown as ProjectDocument;
}

function run(operation: string, patch: Partial<RunRecord> = {}): RunRecord {
  return {
    schema_version: "talvek-run/0.1",
    run_id: `run-${operation}`,
    project_id: "p1",
    request: { snapshot: { snapshot_id: "snap-1", graph_digest: "d" }, operation },
    engine_version: "1",
    workflow_version: "1",
    started_at: "2026-12-16T10:20:30Z",
    finished_at: "2026-12-16T10:20:31Z",
    status: "completed",
    scope: "modelled",
    rules: [],
    artifact: { digest: "x", byte_length: 1536, media_type: "application/json" },
    error: null,
    trusted: false,
    ...patch,
  };
}

/** The engine as the analysis bar sees it: answers set per test, calls recorded. */
function engine(answer: { run?: RunRecord; artifact?: unknown; fail?: unknown; downloadFails?: unknown }) {
  const requests: RunRequest[] = [];
  const downloads: Array<[string, string, string | undefined]> = [];
  const history: RunRecord[] = [];
  let loads = 0;
  const analysis: AnalysisOps = {
    runAnalysis: async (_id, request) => {
      requests.push(request);
      if (answer.fail !== undefined) throw answer.fail;
      history.push(answer.run!);
      return answer.run!;
    },
    fetchArtifactJson: async () => answer.artifact,
    downloadArtifactBlob: async (projectId, runId, fileName) => {
      if (answer.downloadFails !== undefined) throw answer.downloadFails;
      downloads.push([projectId, runId, fileName]);
    },
  };
  const ops = {
    getProject: async () => {
      loads += 1;
      return documentWith([...history]);
    },
    formatApiError,
  } as unknown as StudioOps;
  const memory = memoryPort(ops, { currentProject: documentWith([]), currentSnapshot: snapshot });
  return { ...memory, analysis, requests, downloads, loads: () => loads };
}

const gapReport = (patch: object = {}) => ({
  claims_without_evidence: [],
  stale_evidence: [],
  support_cycles: [],
  freshness_unknown: [],
  ...patch,
});

describe("gap scan", () => {
  it("counts a node reported twice once, replaces the gap set and lists the run after reloading", async () => {
    const e = engine({
      run: run("gaps"),
      artifact: gapReport({
        claims_without_evidence: [{ node_id: "U" }],
        support_cycles: [{ node_ids: ["U", "G"] }],
      }),
    });
    await runGapScan(e.port, e.analysis);
    expect(e.requests).toEqual([
      { snapshot: { snapshot_id: "snap-1", graph_digest: "d".repeat(64) }, operation: "gaps" },
    ]);
    expect([...e.data().gapNodeIds]).toEqual(["U", "G"]);
    expect(e.toasts).toEqual([
      { type: "warning", message: 'studio.gapsFound {"count":2}', title: "studio.gapsCompleteTitle" },
    ]);
    expect(e.loads()).toBe(1);
    expect(e.data().currentProject?.runs.map((r) => r.run_id)).toEqual(["run-gaps"]);
    expect(e.data().analysisRunning).toBe(false);
  });

  it("no gaps but two records of unknown freshness: the info toast, then Missing Provenance", async () => {
    const e = engine({ run: run("gaps"), artifact: gapReport({ freshness_unknown: [{}, {}] }) });
    await runGapScan(e.port, e.analysis);
    expect(e.toasts.map((t) => [t.type, t.title, t.message])).toEqual([
      ["info", "studio.scanCompleteTitle", "studio.noGaps"],
      ["warning", "studio.missingProvenanceTitle", 'studio.freshnessUnknown {"count":2}'],
    ]);
  });

  it.each([
    ["the engine's error", "graph digest mismatch", "graph digest mismatch"],
    ["the fixed text", null, "studio.gapsRejected"],
  ])("a rejected scan reports %s and keeps the gap set", async (_name, error, message) => {
    const e = engine({ run: run("gaps", { status: "rejected", artifact: null, error }) });
    e.port.update({ gapNodeIds: new Set(["G"]) });
    await runGapScan(e.port, e.analysis);
    expect(e.toasts).toEqual([{ type: "error", message, title: "studio.analysisRejectedTitle" }]);
    expect([...e.data().gapNodeIds]).toEqual(["G"]);
    expect(e.loads()).toBe(1);
  });

  it("a failed call is an error toast with the formatted text", async () => {
    const e = engine({ fail: new Error("boom") });
    await runGapScan(e.port, e.analysis);
    expect(e.toasts).toEqual([
      { type: "error", message: formatApiError(new Error("boom")), title: "studio.gapsErrorTitle" },
    ]);
    expect(e.data().analysisRunning).toBe(false);
  });
});

describe("change-impact simulation", () => {
  const form = { ...INITIAL_SIMULATION_FORM, claimId: "G", evidenceId: "E" };

  it("reports affected claims and missing values", async () => {
    const claims = [{ after: { value: "1/2" } }, { after: { value: null } }, { after: { value: "3/4" } }];
    const e = engine({
      run: run("simulate_change"),
      artifact: { format: "capa-exact/1", payload: { affected_claims: claims } },
    });
    await runSimulation(e.port, e.analysis, form);
    expect(e.toasts).toEqual([
      {
        type: "success",
        message: 'studio.simulationResults {"affected":3,"missing":1}',
        title: "studio.simulationResultsTitle",
      },
    ]);
    // The same snapshot comes back from the reload; the one on display is kept as it is.
    expect(e.data().currentSnapshot).toBe(snapshot);
  });

  it.each([
    ["another format", { format: "capa/2", payload: { affected_claims: [] } }],
    ["no claim list", { format: "capa-exact/1", payload: {} }],
  ])("%s is an unexpected format", async (_name, artifact) => {
    const e = engine({ run: run("simulate_change"), artifact });
    await runSimulation(e.port, e.analysis, form);
    expect(e.toasts).toEqual([
      { type: "error", message: "studio.simulationFormat", title: "studio.simulationFailedTitle" },
    ]);
  });

  it("a rejected run shows the engine's error", async () => {
    const e = engine({ run: run("simulate_change", { status: "rejected", error: "unknown evidence" }) });
    await runSimulation(e.port, e.analysis, form);
    expect(e.toasts).toEqual([
      { type: "error", message: "unknown evidence", title: "studio.simulationErrorTitle" },
    ]);
  });

  it("does nothing without a chosen claim or evidence", async () => {
    const e = engine({ run: run("simulate_change") });
    await runSimulation(e.port, e.analysis, { ...form, evidenceId: "" });
    expect(e.requests).toEqual([]);
  });

  it("sends replaced bounds exactly as typed with PARTIAL", () => {
    const request = simulationRequest(snapshot, {
      ...form,
      changeType: "replace",
      lowerText: "0.4",
      upperText: "7/10",
    });
    expect(request).toEqual({
      snapshot: { snapshot_id: "snap-1", graph_digest: "d".repeat(64) },
      operation: "simulate_change",
      claim_id: "G",
      change: {
        evidence_id: "E",
        change: {
          type: "replace_uncertain_value",
          uncertain_value: { interval: { lower: "0.4", upper: "7/10" }, proof_status: "PARTIAL" },
        },
      },
    });
    expect(simulationRequest(snapshot, form).change?.change).toEqual({ type: "invalidate" });
  });
});

describe("audit export and downloads", () => {
  it("downloads the archive under the project and claim", async () => {
    const e = engine({
      run: run("audit_export", { artifact: { digest: "z", byte_length: 9, media_type: "application/zip" } }),
    });
    await runAuditExport(e.port, e.analysis, "G");
    expect(e.requests[0]).toMatchObject({ operation: "audit_export", claim_id: "G" });
    expect(e.downloads).toEqual([["p1", "run-audit_export", "talvek-v-audit-p1-G.zip"]]);
    expect(e.toasts.map((t) => t.title)).toEqual(["studio.auditSuccessTitle"]);
  });

  it("a rejected export downloads nothing", async () => {
    const e = engine({ run: run("audit_export", { status: "rejected", artifact: null }) });
    await runAuditExport(e.port, e.analysis, "G");
    expect(e.downloads).toEqual([]);
    expect(e.toasts).toEqual([
      { type: "error", message: "studio.auditRejected", title: "studio.exportRejectedTitle" },
    ]);
  });

  it.each([
    ["application/zip", "run-r1.zip"],
    ["application/json", "run-r1.json"],
  ])("a history download of %s is saved as %s", async (mediaType, name) => {
    const e = engine({});
    await downloadRunArtifact(
      e.port,
      e.analysis,
      run("gaps", { run_id: "r1", artifact: { digest: "", byte_length: 1, media_type: mediaType } }),
    );
    expect(e.downloads).toEqual([["p1", "r1", name]]);
    expect(e.toasts).toEqual([{ type: "info", message: "studio.downloadCompleted", title: undefined }]);
  });

  it("a failed download is an error toast", async () => {
    const e = engine({ downloadFails: new Error("gone") });
    await downloadRunArtifact(e.port, e.analysis, run("gaps"));
    expect(e.toasts[0]).toMatchObject({ type: "error", title: "studio.downloadFailedTitle" });
  });
});
