// Requirements ingest: mapping proposals, streaming jobs and their import results.
import type { GsnGraph } from "../../model";

export interface ReqifMappingItem {
  id: string;
  raw_spec: {
    raw_id: string;
    tool: string;
    type_name: string;
    title: string;
    statement: string;
    asil: string | null;
    locator: string;
  };
  confidence: { score: number; reason: string; rule: string };
  proposal: {
    kind: "goal" | "strategy" | "solution" | "context" | (string & {});
    node_id: string;
    title: string;
    description: string;
    target_connection: { target_id: string; kind: "supported_by" | "in_context_of" | (string & {}) } | null;
  };
  status: "pending" | "approved" | (string & {});
}

/** Answer of the sample and parse operations; the workbench reads only `items`. */
export interface ReqifItemsRecord {
  items?: ReqifMappingItem[];
  [field: string]: unknown;
}

export interface ReqifImportResult {
  schema_version: "talvek-reqif/0.1" | (string & {});
  graph_id: string;
  total_objects: number;
  total_relations: number;
  goals_count: number;
  strategies_count: number;
  solutions_count: number;
  contexts_count: number;
  assumptions_count: number;
  peak_memory_mb: number;
  duration_sec: number;
  snapshot: GsnGraph;
  items: ReqifMappingItem[];
  is_draft: boolean;
  trusted: boolean;
}

export interface IngestJob {
  job_id: string;
  status: "queued" | "in_progress" | "completed" | "failed" | (string & {});
  progress_percentage: number;
  total_spec_objects: number;
  parsed_spec_objects: number;
  parsed_relations: number;
  memory_mb: number;
  current_phase: string;
  error_message?: string;
  result?: ReqifImportResult;
}
