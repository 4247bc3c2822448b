// Who supports whom, and who qualifies whom, over the nodes a graph actually contains. Lists are
// packed into flat arrays (offsets plus entries): large arguments allocate a handful of arrays
// instead of three small ones per node. One pass over the nodes; the layout reads the edges once,
// for their canvas edges and their links together: the first layout of a process runs mostly
// interpreted, where every extra pass is paid in full.
import type { GsnEdge, GsnNode } from "../gsn";
import { addLink, emptyLinks, type EdgeLinks } from "./edgeLinks";

/** Per-node lists in one flat array: the list of slot s is entries[offsets[s] .. offsets[s + 1]). */
export interface PackedLists {
  offsets: Int32Array;
  entries: Int32Array;
}

export interface NodeSlots {
  /** Distinct node ids in first-appearance order; a duplicate id shares its first node's slot. */
  ids: string[];
  kinds: string[];
  slotOf: Map<string, number>;
  /** Slot of every entry of the node list. */
  slotOfEntry: Int32Array;
  /** The node-list entry that first named each slot. */
  firstEntry: Int32Array;
  /** 1 for every entry that is a side card (context, assumption, justification). */
  sideEntry: Uint8Array;
  /** The side entries in node order. */
  sideEntries: number[];
}

export interface ArgumentIndex extends NodeSlots {
  /** Packed on first use: the usual argument settles its depths from the links alone. */
  readonly children: PackedLists;
  links: EdgeLinks;
  parentCount: Int32Array;
  /** Per slot, the lowest slot that lists it among its contexts, or -1. */
  contextOwner: Int32Array;
}

export function nodeIdOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The node id an edge end names, if it names one. */
export function refId(ref: unknown): string | undefined {
  if (ref === null || typeof ref !== "object") return undefined;
  const id = (ref as { node_id?: unknown }).node_id;
  return typeof id === "string" ? id : undefined;
}

export function edgeEnds(edge: GsnEdge): { source: string | undefined; target: string | undefined } {
  return { source: refId(edge.source), target: refId(edge.target) };
}

function slotOfRef(slotOf: Map<string, number>, ref: unknown): number | undefined {
  const id = refId(ref);
  return id === undefined ? undefined : slotOf.get(id);
}

/** `counts[s]` list members per slot, filled from the pairs in order: edge order is kept. */
function packLists(counts: Int32Array, from: Int32Array, to: Int32Array, pairs: number): PackedLists {
  const slotCount = counts.length;
  const offsets = new Int32Array(slotCount + 1);
  let total = 0;
  for (let s = 0; s < slotCount; s++) offsets[s + 1] = total += counts[s]!;
  const fill = offsets.slice(0, slotCount);
  const entries = new Int32Array(pairs);
  for (let i = 0; i < pairs; i++) entries[fill[from[i]!]!++] = to[i]!;
  return { offsets, entries };
}

export function slotNodes(nodes: readonly GsnNode[]): NodeSlots {
  // Sized once and cut to the slot count at the end: grown by pushes, they were copied a dozen
  // times on the way to ten thousand.
  const ids: string[] = new Array<string>(nodes.length);
  const kinds: string[] = new Array<string>(nodes.length);
  let slots = 0;
  const slotOf = new Map<string, number>();
  const slotOfEntry = new Int32Array(nodes.length);
  const firstEntry = new Int32Array(nodes.length);
  const sideEntry = new Uint8Array(nodes.length);
  const sideEntries: number[] = [];
  for (let entry = 0; entry < nodes.length; entry++) {
    const node = nodes[entry]!;
    const rawId: unknown = node.id;
    const id = typeof rawId === "string" ? rawId : "";
    const kind: unknown = node.kind;
    let slot = slotOf.get(id);
    if (slot === undefined) {
      slot = slots++;
      slotOf.set(id, slot);
      ids[slot] = id;
      kinds[slot] = typeof kind === "string" ? kind : "";
      firstEntry[slot] = entry;
    }
    slotOfEntry[entry] = slot;
    // The side kinds spelt out: a call per card is paid in full before the loop is optimised.
    if (kind === "context" || kind === "assumption" || kind === "justification") {
      sideEntry[entry] = 1;
      sideEntries.push(entry);
    }
  }
  ids.length = slots;
  kinds.length = slots;
  const firstOfSlot = firstEntry.subarray(0, slots);
  return { ids, kinds, slotOf, slotOfEntry, firstEntry: firstOfSlot, sideEntry, sideEntries };
}

/** The index over slotted nodes and the links read from the edges. */
export function indexArgument(slots: NodeSlots, links: EdgeLinks): ArgumentIndex {
  const { childCount, supportFrom, supportTo, supports, parentCount, contextOwner } = links;
  let children: PackedLists | null = null;
  return {
    ...slots,
    get children() {
      return (children ??= packLists(childCount, supportFrom, supportTo, supports));
    },
    links,
    parentCount,
    contextOwner,
  };
}

export function buildArgumentIndex(nodes: readonly GsnNode[], edges: readonly GsnEdge[]): ArgumentIndex {
  const slots = slotNodes(nodes);
  const links = emptyLinks(edges.length, slots.ids.length);
  for (const edge of edges)
    addLink(links, edge.kind, slotOfRef(slots.slotOf, edge.source), slotOfRef(slots.slotOf, edge.target));
  return indexArgument(slots, links);
}

export interface Parentless {
  /** Every slot no support edge points to, in slot order. */
  slots: number[];
  goals: number[];
}

export function findParentless(index: ArgumentIndex): Parentless {
  const { parentCount, kinds } = index;
  const slots: number[] = [];
  const goals: number[] = [];
  // The runtime's own search finds the few parentless slots: a loop over every slot runs
  // interpreted on a first layout.
  for (let slot = parentCount.indexOf(0); slot !== -1; slot = parentCount.indexOf(0, slot + 1)) {
    slots.push(slot);
    if (kinds[slot] === "goal") goals.push(slot);
  }
  return { slots, goals };
}

/** Parentless goals; failing those, every parentless node. */
export function rootsAmong(parentless: Parentless): number[] {
  return parentless.goals.length > 0 ? parentless.goals : parentless.slots;
}

export function findRoots(index: ArgumentIndex): number[] {
  return rootsAmong(findParentless(index));
}
