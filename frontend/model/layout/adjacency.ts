// Who supports whom, and who qualifies whom, over the nodes a graph actually contains.
import type { GsnEdge, GsnNode } from '../gsn';

export interface ArgumentIndex {
  /** Distinct node ids in first-appearance order; a duplicate id shares its first node's entry. */
  ids: string[];
  kinds: string[];
  slotOf: Map<string, number>;
  children: number[][];
  parents: number[][];
  contexts: number[][];
}

export function nodeIdOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function refId(ref: unknown): string | undefined {
  if (ref === null || typeof ref !== 'object') return undefined;
  const id = (ref as { node_id?: unknown }).node_id;
  return typeof id === 'string' ? id : undefined;
}

export function edgeEnds(edge: GsnEdge): { source: string | undefined; target: string | undefined } {
  return { source: refId(edge.source), target: refId(edge.target) };
}

export function buildArgumentIndex(nodes: readonly GsnNode[], edges: readonly GsnEdge[]): ArgumentIndex {
  const index: ArgumentIndex = { ids: [], kinds: [], slotOf: new Map(), children: [], parents: [], contexts: [] };
  for (const node of nodes) {
    const id = nodeIdOf(node.id);
    if (index.slotOf.has(id)) continue;
    index.slotOf.set(id, index.ids.length);
    index.ids.push(id);
    index.kinds.push(typeof node.kind === 'string' ? node.kind : '');
    index.children.push([]);
    index.parents.push([]);
    index.contexts.push([]);
  }
  for (const edge of edges) {
    const { source, target } = edgeEnds(edge);
    const from = source === undefined ? undefined : index.slotOf.get(source);
    const to = target === undefined ? undefined : index.slotOf.get(target);
    if (from === undefined || to === undefined) continue;
    if (edge.kind === 'supported_by') {
      index.children[from]!.push(to);
      index.parents[to]!.push(from);
    } else if (edge.kind === 'in_context_of') {
      index.contexts[from]!.push(to);
    }
  }
  return index;
}

/** Parentless goals; failing those, every parentless node. */
export function findRoots(index: ArgumentIndex): number[] {
  const parentless = index.ids.map((_, slot) => slot).filter((slot) => index.parents[slot]!.length === 0);
  const goals = parentless.filter((slot) => index.kinds[slot] === 'goal');
  return goals.length > 0 ? goals : parentless;
}
