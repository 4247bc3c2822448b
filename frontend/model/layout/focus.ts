// The chain of a selected node: everything it rests on above and everything resting on it below.
import type { GsnEdge } from "../gsn";
import { edgeEnds } from "./adjacency";

export interface FocusSet {
  nodeIds: Set<string>;
  /** Positions in the graph's edge list. */
  edges: Set<number>;
}

function indexEdges(
  edges: readonly GsnEdge[],
  keyOf: (edge: GsnEdge) => string | undefined,
): Map<string, number[]> {
  const byKey = new Map<string, number[]>();
  edges.forEach((edge, position) => {
    const key = keyOf(edge);
    if (key === undefined) return;
    const list = byKey.get(key);
    if (list) list.push(position);
    else byKey.set(key, [position]);
  });
  return byKey;
}

function sweep(
  focusId: string,
  edges: readonly GsnEdge[],
  incident: Map<string, number[]>,
  farEnd: (edge: GsnEdge) => string | undefined,
  into: FocusSet,
) {
  const seen = new Set([focusId]);
  const queue = [focusId];
  for (let head = 0; head < queue.length; head++) {
    for (const position of incident.get(queue[head]!) ?? []) {
      into.edges.add(position);
      const next = farEnd(edges[position]!);
      if (next === undefined || seen.has(next)) continue;
      seen.add(next);
      into.nodeIds.add(next);
      queue.push(next);
    }
  }
}

/** Both edge kinds count, and so do edges naming nodes that are not in the graph. */
export function collectFocusSet(focusId: string, edges: readonly GsnEdge[]): FocusSet {
  const focus: FocusSet = { nodeIds: new Set([focusId]), edges: new Set() };
  const source = (edge: GsnEdge) => edgeEnds(edge).source;
  const target = (edge: GsnEdge) => edgeEnds(edge).target;
  sweep(focusId, edges, indexEdges(edges, target), source, focus);
  sweep(focusId, edges, indexEdges(edges, source), target, focus);
  return focus;
}
