// Turns an argument into positioned cards and styled edges for the canvas. Accepts any record
// shape an engine or a file may send: missing lists, unknown kinds, dangling edges, duplicate
// ids and support cycles all lay out without throwing.
import type { GsnEdge, GsnGraph, GsnNode } from "../gsn";
import { indexArgument, slotNodes } from "./adjacency";
import { layoutNodes } from "./canvasCards";
import { layoutEdges } from "./canvasEdges";
import { rootsAndDepths } from "./depth";
import { emptyLinks } from "./edgeLinks";
import { collectFocusSet } from "./focus";
import { placeCards, type PlacementOptions } from "./positions";
import type { ContractEdgeOverlay, LayoutResult } from "./types";

type GraphLike = Pick<GsnGraph, "nodes" | "edges"> | null | undefined;

function isRecord(item: unknown): boolean {
  return item !== null && typeof item === "object";
}

/** The list itself when every item is a record (the usual case, and no copy), else the records. */
function recordsOf<T>(list: unknown): readonly T[] {
  if (!Array.isArray(list)) return [];
  for (let i = 0; i < list.length; i++) {
    const item: unknown = list[i];
    if (item === null || typeof item !== "object") return list.filter(isRecord) as T[];
  }
  return list as T[];
}

function toGapSet(gaps: ReadonlySet<string> | Iterable<string> | null | undefined): ReadonlySet<string> {
  if (!gaps) return new Set();
  return gaps instanceof Set ? gaps : new Set(gaps);
}

/**
 * Lays out `graph` as a top-down argument. `focusId` selects a node: its ancestors and
 * descendants are focused and everything else dimmed; any non-empty id activates focus.
 * `options.tidy` orders each row to cut edge crossings instead of keeping node order.
 */
export function computeGsnLayout(
  graph: GraphLike,
  gapIds: ReadonlySet<string> | Iterable<string> | null = new Set<string>(),
  onSelect: (nodeId: string) => void = () => {},
  focusId: string | null = null,
  overlay?: ContractEdgeOverlay,
  options: PlacementOptions = {},
): LayoutResult {
  const nodes = recordsOf<GsnNode>(graph?.nodes);
  if (nodes.length === 0) return { nodes: [], edges: [], rootClaims: [] };
  const edges = recordsOf<GsnEdge>(graph?.edges);

  const slots = slotNodes(nodes);
  const focus = typeof focusId === "string" && focusId !== "" ? collectFocusSet(focusId, edges) : null;
  const links = emptyLinks(edges.length, slots.ids.length);
  const laidEdges = layoutEdges(edges, slots.slotOf, links, focus, overlay);
  const index = indexArgument(slots, links);
  const { roots, depth } = rootsAndDepths(index);
  const rootSlot = new Uint8Array(index.ids.length);
  for (const slot of roots) rootSlot[slot] = 1;
  const grid = placeCards(index, depth, options);
  const cards = { gaps: toGapSet(gapIds), focus, focusId, onSelect, rootSlot };

  return {
    nodes: layoutNodes(nodes, index, grid, cards),
    edges: laidEdges,
    rootClaims: roots.map((slot) => index.ids[slot]!),
  };
}
