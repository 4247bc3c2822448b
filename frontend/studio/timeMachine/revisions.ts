// Which revisions the time machine offers, which two it compares, and the comparison itself:
// stored snapshots compare structurally; the emergency-braking reference graphs replay their
// scripted degradation and repair story on the current graph.
import type { SnapshotRecord } from "../../engine";
import { STOPPING_MARGIN_SCENARIO, type GsnGraph, type GsnNode } from "../../model";
import { diffGraphs, type DiffResult } from "./graphDiff";

export interface RevisionEntry {
  id: string;
  label: string;
  revision: number;
}

type Translate = (key: string, params?: Record<string, unknown>) => string;

export const SCRIPTED_BASELINE = "R1-BASELINE";
export const SCRIPTED_DRIFT = "R2-DRIFT";
export const SCRIPTED_REPAIRED = "R3-REPAIRED";

function isScripted(graph: Pick<GsnGraph, "nodes"> | null | undefined): boolean {
  return graph?.nodes.some((n) => n.id === STOPPING_MARGIN_SCENARIO.rootClaimId) ?? false;
}

export function revisionList(
  graph: GsnGraph | null | undefined,
  snapshots: readonly SnapshotRecord[],
  t: Translate,
): RevisionEntry[] {
  if (isScripted(graph))
    return [
      { id: SCRIPTED_BASELINE, label: t("studio.diffNominal"), revision: 1 },
      { id: SCRIPTED_DRIFT, label: t("studio.diffDrift"), revision: 2 },
      { id: SCRIPTED_REPAIRED, label: t("studio.diffRepaired"), revision: 3 },
    ];
  if (snapshots.length > 0)
    return snapshots.map((s) => ({
      id: s.snapshot_id,
      label: `R${s.graph.revision}: ${s.graph.graph_id} (${s.graph_digest.slice(0, 6)})`,
      revision: s.graph.revision,
    }));
  return [
    { id: "R1-NOMINAL", label: t("studio.diffBaseline"), revision: 1 },
    { id: "R2-MOD", label: t("studio.diffCandidate"), revision: 2 },
  ];
}

export function effectiveBase(entries: readonly RevisionEntry[], chosen: string): string {
  if (entries.some((e) => e.id === chosen)) return chosen;
  return entries[0]?.id ?? "";
}

export function effectiveTarget(entries: readonly RevisionEntry[], chosen: string, base: string): string {
  if (chosen !== base && entries.some((e) => e.id === chosen)) return chosen;
  if (entries.length >= 2) return entries.find((e) => e.id !== base)?.id ?? base;
  return base;
}

function allProven(graph: GsnGraph): GsnGraph {
  return {
    ...graph,
    nodes: graph.nodes.map((node): GsnNode => ({
      ...node,
      uncertain_value:
        node.uncertain_value === undefined
          ? ({ proof_status: "PROVEN" } as GsnNode["uncertain_value"])
          : { ...node.uncertain_value, proof_status: "PROVEN" },
    })),
  };
}

function scriptedOverrides(graph: GsnGraph, target: string): Map<string, string> | undefined {
  if (target === SCRIPTED_DRIFT)
    return new Map(STOPPING_MARGIN_SCENARIO.breachNodeIds.map((id) => [id, "UNPROVEN"]));
  if (target === SCRIPTED_REPAIRED) return new Map(graph.nodes.map((n) => [n.id, "PROVEN"]));
  return undefined;
}

/** The comparison shown on the canvas; the current graph stands in for a missing snapshot. */
export function computeDiffResult(
  graph: GsnGraph,
  snapshots: readonly SnapshotRecord[],
  base: string,
  target: string,
): DiffResult {
  if (isScripted(graph)) return diffGraphs(allProven(graph), graph, scriptedOverrides(graph, target));
  const graphOf = (id: string) => snapshots.find((s) => s.snapshot_id === id)?.graph ?? graph;
  return diffGraphs(graphOf(base), graphOf(target));
}
