// Turns an argument into positioned cards and styled edges for the canvas. Accepts any record
// shape an engine or a file may send: missing lists, unknown kinds, dangling edges, duplicate
// ids and support cycles all lay out without throwing.
import type { GsnEdge, GsnGraph, GsnNode } from "../gsn";
import { buildArgumentIndex, nodeIdOf, refId, type ArgumentIndex } from "./adjacency";
import { GAP_REASON } from "./constants";
import { rootsAndDepths } from "./depth";
import { contractLabel, edgeStyle, findOverlayEntry } from "./edgeStyle";
import { collectFocusSet, type FocusSet } from "./focus";
import { cardCorners, placeCards, type PlacementOptions } from "./positions";
import type {
  ContractEdgeOverlay,
  LayoutPosition,
  LayoutEdge,
  LayoutEdgeData,
  LayoutNode,
  LayoutNodeData,
  LayoutResult,
} from "./types";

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

function declaredStatus(node: GsnNode): string {
  const status = node.uncertain_value?.proof_status;
  return typeof status === "string" ? status : "UNKNOWN";
}

/** What the cards of one layout share. */
interface CardContext {
  gaps: ReadonlySet<string>;
  focus: FocusSet | null;
  focusId: string | null;
  onSelect: (nodeId: string) => void;
  rootSlot: Uint8Array;
}

function layoutNodes(
  nodes: readonly GsnNode[],
  index: ArgumentIndex,
  corners: readonly LayoutPosition[],
  cards: CardContext,
): LayoutNode[] {
  const { gaps, focus, focusId, onSelect, rootSlot } = cards;
  const { ids, slotOfEntry } = index;
  const anyGap = gaps.size > 0;
  const laid: LayoutNode[] = new Array(nodes.length);
  for (let entry = 0; entry < nodes.length; entry++) {
    const model = nodes[entry]!;
    const slot = slotOfEntry[entry]!;
    const id = ids[slot]!;
    const hasGap = anyGap && gaps.has(id);
    const inFocus = focus !== null && focus.nodeIds.has(id);
    const data: LayoutNodeData = {
      model,
      status: declaredStatus(model),
      hasGap,
      isRoot: rootSlot[slot] === 1,
      isClaim: model.kind === "goal",
      isFocused: inFocus,
      isDimmed: focus !== null && !inFocus,
      isSelected: focusId !== null && id === focusId,
      onSelect,
    };
    if (hasGap) data.gapReason = GAP_REASON;
    laid[entry] = { id, type: "gsnStudio", position: corners[entry]!, data };
  }
  return laid;
}

const SUPPORT_DATA: LayoutEdgeData = Object.freeze({ kind: "supported_by" });
const CONTEXT_DATA: LayoutEdgeData = Object.freeze({ kind: "in_context_of" });

function sharedEdgeData(kind: string): LayoutEdgeData {
  if (kind === "supported_by") return SUPPORT_DATA;
  return kind === "in_context_of" ? CONTEXT_DATA : { kind };
}

function layoutEdge(
  edge: GsnEdge,
  position: number,
  focus: FocusSet | null,
  overlay: ContractEdgeOverlay | undefined,
): LayoutEdge {
  const source = refId(edge.source) ?? "";
  const target = refId(edge.target) ?? "";
  const id = nodeIdOf(edge.id);
  const kind = typeof edge.kind === "string" ? edge.kind : "";
  const contract = overlay === undefined ? undefined : findOverlayEntry(overlay, id, source, target);
  const inFocus = focus !== null && focus.edges.has(position);
  const context = kind === "in_context_of";
  // Edges of the two usual kinds share their data unless a contract verdict is added to it.
  const data: LayoutEdgeData =
    contract === undefined ? sharedEdgeData(kind) : { kind, contractStatus: contract.status };
  const laid: LayoutEdge = {
    id,
    source,
    target,
    sourceHandle: context ? "right-out" : "bottom",
    targetHandle: context ? "left" : "top",
    animated: contract !== undefined && contract.status === "mismatch",
    style: edgeStyle(kind, contract, focus !== null, inFocus),
    data,
  };
  if (contract) Object.assign(laid, contractLabel(contract));
  return laid;
}

function layoutEdges(
  edges: readonly GsnEdge[],
  focus: FocusSet | null,
  overlay: ContractEdgeOverlay | undefined,
): LayoutEdge[] {
  const laid: LayoutEdge[] = new Array(edges.length);
  for (let position = 0; position < edges.length; position++)
    laid[position] = layoutEdge(edges[position]!, position, focus, overlay);
  return laid;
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

  const index = buildArgumentIndex(nodes, edges);
  const { roots, depth } = rootsAndDepths(index);
  const rootSlot = new Uint8Array(index.ids.length);
  for (const slot of roots) rootSlot[slot] = 1;
  const grid = placeCards(index, depth, options);
  const focus = typeof focusId === "string" && focusId !== "" ? collectFocusSet(focusId, edges) : null;
  const cards: CardContext = { gaps: toGapSet(gapIds), focus, focusId, onSelect, rootSlot };

  return {
    nodes: layoutNodes(nodes, index, cardCorners(grid), cards),
    edges: layoutEdges(edges, focus, overlay),
    rootClaims: roots.map((slot) => index.ids[slot]!),
  };
}
