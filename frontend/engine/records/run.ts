// Analysis runs and their artifacts.
import type { RationalInterval } from "../../model";

export type RunOperation = "gaps" | "simulate_change" | "audit_export";

export type EvidenceChange =
  | { type: "invalidate" }
  | {
      type: "replace_uncertain_value";
      uncertain_value: { interval: RationalInterval; proof_status: "PARTIAL" };
    };

export interface RunRequest {
  snapshot: { snapshot_id: string; graph_digest: string };
  operation: RunOperation | (string & {});
  /** Target goal; absent for `gaps`. */
  claim_id?: string;
  /** `simulate_change` only. */
  change?: { evidence_id: string; change: EvidenceChange };
}

export interface RunArtifact {
  digest: string;
  byte_length: number;
  media_type: "application/json" | "application/zip" | (string & {});
}

export interface RunRecord {
  schema_version: "talvek-run/0.1" | (string & {});
  run_id: string;
  project_id: string;
  request: RunRequest;
  engine_version: string;
  workflow_version: string;
  started_at: string;
  finished_at: string;
  /** `completed` when the run produced its result; anything else is a rejection. */
  status: "completed" | (string & {});
  scope: string;
  rules: string[];
  artifact: RunArtifact | null;
  error: string | null;
  trusted: boolean;
}

export interface NodeIdRef {
  node_id: string;
}

export interface GapsReport {
  claims_without_evidence: NodeIdRef[];
  stale_evidence: { evidence: NodeIdRef; current_target: NodeIdRef }[];
  freshness_unknown: unknown[];
  support_cycles: { node_ids: string[] }[];
}

export interface ImpactArtifact {
  format: "capa-exact/1" | (string & {});
  payload: {
    affected_claims: { claim: NodeIdRef; after: { value: string | null } }[];
  };
}

export interface AuditExportManifest {
  schema_version: "talvek-audit-manifest/0.1";
  project_id: string;
  run_id: string;
  exported_at: string;
  standard: string;
  profile: string;
  claim_id: string;
  trusted: boolean;
  scope: string;
  rules: string[];
  assurance_summary: {
    total_goals: number;
    total_strategies: number;
    total_solutions: number;
    verified_acyclic: boolean;
    z3_solver_version: string;
  };
  disclaimer: string;
}
