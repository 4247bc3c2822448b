// A snapshot staged locally when requirements approved in the ingest workbench are merged into
// the current graph; the engine import runs beside it.
import { GSN_SCHEMA_VERSION, type GsnEdge, type GsnGraph, type GsnNode } from "../../model";
import type { SnapshotRecord } from "../records/project";
import { nowIso, nowMs } from "../demo/clock";

/** Each incoming element replaces the one with its id in place, or is appended when new. */
function mergeById<T extends { id: string }>(current: readonly T[], incoming: readonly T[]): T[] {
  const merged = [...current];
  const indexById = new Map<string, number>();
  merged.forEach((element, index) => indexById.set(element.id, index));
  for (const element of incoming) {
    const index = indexById.get(element.id);
    if (index === undefined) {
      indexById.set(element.id, merged.length);
      merged.push(element);
    } else {
      merged[index] = element;
    }
  }
  return merged;
}

export function mergeStagedGraph(
  current: GsnGraph | null | undefined,
  nodes: readonly GsnNode[],
  edges: readonly GsnEdge[],
): GsnGraph {
  const currentRevision = typeof current?.revision === "number" ? current.revision : 1;
  return {
    schema_version: GSN_SCHEMA_VERSION,
    graph_id: current?.graph_id ?? "reqif_staged_graph",
    revision: currentRevision + 1,
    nodes: mergeById(Array.isArray(current?.nodes) ? current.nodes : [], nodes),
    edges: mergeById(Array.isArray(current?.edges) ? current.edges : [], edges),
  };
}

export function localStagedSnapshot(projectId: string | null | undefined, graph: GsnGraph): SnapshotRecord {
  const ms = nowMs();
  return {
    schema_version: "talvek-snapshot/0.1",
    snapshot_id: `snap-${ms}`,
    project_id: projectId || "proj-reqif",
    graph,
    graph_digest: `reqif-${ms}`,
    recorded_at: nowIso(),
    source_ids: [],
    origin: "imported_candidate",
  };
}
