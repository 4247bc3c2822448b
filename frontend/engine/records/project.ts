// Projects, their documents and snapshots as the engine exchanges them. Unknown extra fields
// from the engine are kept as they come.
import type { GsnGraph } from "../../model";
import type { RunRecord } from "./run";

export type ProjectSector = "automotive" | "aerospace" | "robotics" | "general" | (string & {});

export interface ProjectRecord {
  schema_version: "talvek-project/0.1" | (string & {});
  project_id: string;
  title: string;
  sector: ProjectSector;
  created_at: string;
}

export interface SourceRegistration {
  source_id: string;
  reference: { system: string; document_id: string };
  registered_at: string;
  provenance: string;
}

export interface SnapshotRecord {
  schema_version: "talvek-snapshot/0.1" | (string & {});
  snapshot_id: string;
  project_id: string;
  graph: GsnGraph;
  graph_digest: string;
  recorded_at: string;
  source_ids: string[];
  origin: "imported_candidate" | (string & {});
}

export interface ProjectDocument {
  schema_version: "talvek-project-document/0.1" | (string & {});
  project: ProjectRecord;
  /** Optimistic-concurrency counter: an import must name the revision it read. */
  revision: number;
  sources: SourceRegistration[];
  /** Oldest first; the last one is the current graph. */
  snapshots: SnapshotRecord[];
  runs: RunRecord[];
}
