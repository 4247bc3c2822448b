// Support and context links between node slots, recorded while the edges are read: the layout
// reads each edge once, for its canvas edge and its place in the argument at the same time.

/** Support pairs in edge order, with per-slot counts, and the owner of each context card. */
export interface EdgeLinks {
  supportFrom: Int32Array;
  supportTo: Int32Array;
  supports: number;
  childCount: Int32Array;
  parentCount: Int32Array;
  /** Per slot, the lowest slot that lists it among its contexts, or -1. */
  contextOwner: Int32Array;
  /**
   * Per slot, the longest support path to it seen so far, raised as edges are read: final when
   * every edge comes after those into its source, as an argument written top-down has them.
   */
  depth: Int32Array;
  /** Set when a depth rose after edges below that slot were read: those need another look. */
  unsettled: boolean;
}

export function emptyLinks(edgeCount: number, slotCount: number): EdgeLinks {
  return {
    supportFrom: new Int32Array(edgeCount),
    supportTo: new Int32Array(edgeCount),
    supports: 0,
    childCount: new Int32Array(slotCount),
    parentCount: new Int32Array(slotCount),
    contextOwner: new Int32Array(slotCount).fill(-1),
    depth: new Int32Array(slotCount),
    unsettled: false,
  };
}

export function addSupport(links: EdgeLinks, from: number, to: number): void {
  // Each list read from `links` once: until this is optimised, every property read is paid in full.
  const at = links.supports;
  links.supports = at + 1;
  links.supportFrom[at] = from;
  links.supportTo[at] = to;
  const childCount = links.childCount;
  childCount[from]! += 1;
  links.parentCount[to]! += 1;
  const depth = links.depth;
  const below = depth[from]! + 1;
  if (depth[to]! >= below) return;
  if (childCount[to]! > 0) links.unsettled = true;
  depth[to] = below;
}

export function addContext(owners: Int32Array, from: number, to: number): void {
  const owner = owners[to]!;
  if (owner === -1 || from < owner) owners[to] = from;
}

/**
 * Records an edge between two slots; an end that names no node, or another kind, adds nothing.
 * Kept in three small functions: small ones are optimised early, while the edge loop that calls
 * them still runs interpreted.
 */
export function addLink(
  links: EdgeLinks,
  kind: unknown,
  from: number | undefined,
  to: number | undefined,
): void {
  if (from === undefined || to === undefined) return;
  if (kind === "supported_by") addSupport(links, from, to);
  else if (kind === "in_context_of") addContext(links.contextOwner, from, to);
}
