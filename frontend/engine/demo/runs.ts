// Demo analysis runs. Their ids start with DEMO_RUN_PREFIX, which makes the artifact
// operations answer from fixtures instead of asking the engine.
import type { GapsReport, ImpactArtifact, RunRecord, RunRequest } from "../records/run";
import { nowIso, nowMs } from "./clock";

export const DEMO_RUN_PREFIX = "demo-run-";
export const DEMO_RULES = ["unique-solution-product/0.2", "graph-structure/0.3.0"];

/** Not added to any project's runs. */
export function demoRun(projectId: string, request: RunRequest): RunRecord {
  const runId = `${DEMO_RUN_PREFIX}${request.operation}-${nowMs()}`;
  const now = nowIso();
  return {
    schema_version: "talvek-run/0.1",
    run_id: runId,
    project_id: projectId,
    request,
    engine_version: "0.5.0-web-demo",
    workflow_version: "talvek-core-workflow/0.1",
    started_at: now,
    finished_at: now,
    status: "completed",
    scope: "synthetic_in_memory_walkthrough",
    rules: [...DEMO_RULES],
    artifact: {
      digest: `synthetic-digest-${runId}`,
      byte_length: 1024,
      media_type: request.operation === "audit_export" ? "application/zip" : "application/json",
    },
    error: null,
    trusted: false,
  };
}

export function emptyGapsReport(): GapsReport {
  return { claims_without_evidence: [], stale_evidence: [], freshness_unknown: [], support_cycles: [] };
}

export function fixtureImpactArtifact(): ImpactArtifact {
  return {
    format: "capa-exact/1",
    payload: {
      affected_claims: [
        { claim: { node_id: "G-OP-001" }, after: { value: null } },
        { claim: { node_id: "G-OP-003" }, after: { value: null } },
      ],
    },
  };
}
