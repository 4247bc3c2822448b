// Who supports whom, and who qualifies whom, over the nodes a graph actually contains. Lists are
// packed into flat arrays (offsets plus entries): large arguments allocate a handful of arrays
// instead of three small ones per node.
import type { GsnEdge, GsnNode } from "../gsn";

/** Per-node lists in one flat array: the list of slot s is entries[offsets[s] .. offsets[s + 1]). */
export interface PackedLists {
  offsets: Int32Array;
  entries: Int32Array;
}

export interface ArgumentIndex {
  /** Distinct node ids in first-appearance order; a duplicate id shares its first node's slot. */
  ids: string[];
  kinds: string[];
  slotOf: Map<string, number>;
  children: PackedLists;
  parentCount: Int32Array;
  contexts: PackedLists;
}

export function nodeIdOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function refId(ref: unknown): string | undefined {
  if (ref === null || typeof ref !== "object") return undefined;
  const id = (ref as { node_id?: unknown }).node_id;
  return typeof id === "string" ? id : undefined;
}

export function edgeEnds(edge: GsnEdge): { source: string | undefined; target: string | undefined } {
  return { source: refId(edge.source), target: refId(edge.target) };
}

function packLists(slotCount: number, from: Int32Array, to: Int32Array, pairs: number): PackedLists {
  const offsets = new Int32Array(slotCount + 1);
  for (let i = 0; i < pairs; i++) offsets[from[i]! + 1]! += 1;
  for (let s = 0; s < slotCount; s++) offsets[s + 1]! += offsets[s]!;
  const fill = offsets.slice(0, slotCount);
  const entries = new Int32Array(pairs);
  // Edge order is kept within each list.
  for (let i = 0; i < pairs; i++) entries[fill[from[i]!]!++] = to[i]!;
  return { offsets, entries };
}

export function buildArgumentIndex(nodes: readonly GsnNode[], edges: readonly GsnEdge[]): ArgumentIndex {
  const ids: string[] = [];
  const kinds: string[] = [];
  const slotOf = new Map<string, number>();
  for (const node of nodes) {
    const id = nodeIdOf(node.id);
    if (slotOf.has(id)) continue;
    slotOf.set(id, ids.length);
    ids.push(id);
    kinds.push(typeof node.kind === "string" ? node.kind : "");
  }

  const supportFrom = new Int32Array(edges.length);
  const supportTo = new Int32Array(edges.length);
  const contextFrom = new Int32Array(edges.length);
  const contextTo = new Int32Array(edges.length);
  const parentCount = new Int32Array(ids.length);
  let supports = 0;
  let contexts = 0;
  for (const edge of edges) {
    const { source, target } = edgeEnds(edge);
    const from = source === undefined ? undefined : slotOf.get(source);
    const to = target === undefined ? undefined : slotOf.get(target);
    if (from === undefined || to === undefined) continue;
    if (edge.kind === "supported_by") {
      supportFrom[supports] = from;
      supportTo[supports++] = to;
      parentCount[to]! += 1;
    } else if (edge.kind === "in_context_of") {
      contextFrom[contexts] = from;
      contextTo[contexts++] = to;
    }
  }
  return {
    ids,
    kinds,
    slotOf,
    children: packLists(ids.length, supportFrom, supportTo, supports),
    parentCount,
    contexts: packLists(ids.length, contextFrom, contextTo, contexts),
  };
}

/** Parentless goals; failing those, every parentless node. */
export function findRoots(index: ArgumentIndex): number[] {
  const parentless: number[] = [];
  const goals: number[] = [];
  for (let slot = 0; slot < index.ids.length; slot++) {
    if (index.parentCount[slot] !== 0) continue;
    parentless.push(slot);
    if (index.kinds[slot] === "goal") goals.push(slot);
  }
  return goals.length > 0 ? goals : parentless;
}
