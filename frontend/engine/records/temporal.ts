// Background temporal verification jobs pinned to a snapshot and an evidence node.

export interface TemporalCapabilities {
  available: boolean;
  [field: string]: unknown;
}

export interface TemporalJob {
  job_id: string;
  generation: number;
  /** "queued" and "running" can be cancelled. */
  state: string;
  reason_code?: string;
  /** Present once the job has a result. */
  result_artifact?: { artifact_id: string; digest: string; [field: string]: unknown };
  pin: {
    solution: { node_id: string; [field: string]: unknown };
    snapshot: { snapshot_id: string; [field: string]: unknown };
  };
  [field: string]: unknown;
}

export interface TemporalApplicability {
  freshness: string;
  reasons: unknown[];
}

export interface TemporalJobEntry {
  job: TemporalJob;
  applicability: TemporalApplicability;
  evidence?: { consumers: string[]; attachment_snapshot: { snapshot_id: string } };
}

export interface TemporalObservation {
  tick: number;
  time_seconds: number;
  outputs?: { name: string; value: unknown }[];
  state?: unknown;
  position?: unknown;
  velocity?: unknown;
  measured_acceleration?: unknown;
  failed_rows?: unknown;
  oldest_deadline?: unknown;
  new_deadline?: unknown;
  incoming?: { source: { document_id: string; start: unknown; end: unknown; [field: string]: unknown } };
}

export interface TemporalResult {
  semantic_result: string;
  solver_status: string;
  checker_status: string;
  scope: string;
  reason_code?: string;
  /** What the result says and does not say, as one text (model-level, not the physical system). */
  applicability?: string;
  details?: unknown;
  timings?: unknown;
  trace: { observations: TemporalObservation[] };
}

export interface TemporalJobRequest {
  snapshot: { snapshot_id: string; graph_digest: string };
  solution: { node_id: string; revision: number };
  generation: number;
  idempotency_key: string;
  input: unknown;
}
