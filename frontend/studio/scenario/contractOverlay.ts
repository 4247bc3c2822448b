// Where a supplier-contract verdict is drawn: the pair keys of the two checked components,
// every edge joining them, every edge named as a contract, and at least one edge of the graph.
import type { ContractOverlayEntry, GsnEdge } from "../../model";

export type ContractVerdict = "compatible" | "mismatch";

export function pairKey(sourceId: string, targetId: string): string {
  return `${sourceId}->${targetId}`;
}

export function contractOverlayAfter(
  current: Readonly<Record<string, ContractOverlayEntry>>,
  status: ContractVerdict,
  label: string,
  sourceId: string,
  targetId: string,
  edges: readonly GsnEdge[] | null,
): Record<string, ContractOverlayEntry> {
  const entry = { status, label };
  const next: Record<string, ContractOverlayEntry> = { ...current, [pairKey(sourceId, targetId)]: entry, [pairKey(targetId, sourceId)]: entry };
  if (edges === null) return next;
  for (const edge of edges) {
    const from = edge.source?.node_id;
    const to = edge.target?.node_id;
    const joins = (from === sourceId && to === targetId) || (from === targetId && to === sourceId);
    if (joins || edge.id.includes("contract")) next[edge.id] = entry;
  }
  const edgeIds = new Set(edges.map((edge) => edge.id));
  if (!Object.keys(next).some((key) => edgeIds.has(key)) && edges.length > 0) next[edges[0]!.id] = entry;
  return next;
}
