// Demo ReqIF stream job: already completed, holding the Autoware reference graph.
import type { IngestJob, ReqifImportResult } from "../records/ingest";
import { autowareGraph } from "./projects";

export const DEMO_INGEST_JOB_ID = "demo-reqif-job-001";
export const DEMO_JOB_PREFIX = "demo-";

export function demoIngestJob(jobId: string = DEMO_INGEST_JOB_ID): IngestJob {
  return {
    job_id: jobId,
    status: "completed",
    progress_percentage: 100,
    total_spec_objects: 24,
    parsed_spec_objects: 24,
    parsed_relations: 18,
    memory_mb: 14.2,
    current_phase: "Completed streaming parse",
  };
}

function demoImportResult(): ReqifImportResult {
  return {
    schema_version: "talvek-reqif/0.1",
    graph_id: "reqif-import-graph",
    total_objects: 24,
    total_relations: 18,
    goals_count: 6,
    strategies_count: 4,
    solutions_count: 10,
    contexts_count: 4,
    assumptions_count: 0,
    peak_memory_mb: 14.2,
    duration_sec: 0.35,
    snapshot: autowareGraph(),
    items: [],
    is_draft: false,
    trusted: false,
  };
}

/** The web demo upload's answer: the completed job with its import result. */
export function demoIngestJobWithResult(): IngestJob {
  return { ...demoIngestJob(), result: demoImportResult() };
}
