// Canvas edges, read in the same pass that links node slots for the layout: each edge's ends are
// looked up once, for the drawing and for the argument's structure. The first layout of a
// process runs this loop interpreted for most of its length, where every property written is
// paid in full; records are built by small functions, which are optimised within the first
// thousand edges, and the look of an edge with no contract verdict is one of four made once.
import type { GsnEdge } from "../gsn";
import { refId } from "./adjacency";
import { addContext, addSupport, type EdgeLinks } from "./edgeLinks";
import { contractLabel, edgeStyle, findOverlayEntry } from "./edgeStyle";
import type { FocusSet } from "./focus";
import type {
  ContractEdgeOverlay,
  ContractOverlayEntry,
  LayoutEdge,
  LayoutEdgeData,
  LayoutEdgeStyle,
} from "./types";

const SUPPORT_DATA: LayoutEdgeData = Object.freeze({ kind: "supported_by" });
const CONTEXT_DATA: LayoutEdgeData = Object.freeze({ kind: "in_context_of" });

/** The looks of edges with no contract verdict, by whether they are in focus and dashed. */
interface PlainLooks {
  solid: LayoutEdgeStyle;
  dashed: LayoutEdgeStyle;
  focusedSolid: LayoutEdgeStyle;
  focusedDashed: LayoutEdgeStyle;
}

function plainLooks(focusActive: boolean): PlainLooks {
  return {
    solid: edgeStyle("supported_by", undefined, focusActive, false),
    dashed: edgeStyle("in_context_of", undefined, focusActive, false),
    focusedSolid: edgeStyle("supported_by", undefined, true, true),
    focusedDashed: edgeStyle("in_context_of", undefined, true, true),
  };
}

// Edges drawn down (support and any other kind) and across (context) each have a literal whose
// handles are constants, copied with the literal instead of written one by one; the same keys in
// the same order, so every canvas edge has one shape.
function downEdge(
  id: string,
  source: string,
  target: string,
  style: LayoutEdgeStyle,
  data: LayoutEdgeData,
): LayoutEdge {
  return {
    id,
    source,
    target,
    sourceHandle: "bottom",
    targetHandle: "top",
    animated: false,
    style,
    data,
  };
}

function contextEdge(id: string, source: string, target: string, style: LayoutEdgeStyle): LayoutEdge {
  return {
    id,
    source,
    target,
    sourceHandle: "right-out",
    targetHandle: "left",
    animated: false,
    style,
    data: CONTEXT_DATA,
  };
}

/** An edge carrying a supplier-contract verdict: its own data, label and, on a mismatch, motion. */
function contractEdge(
  ends: Pick<LayoutEdge, "id" | "source" | "target">,
  kind: string,
  contract: ContractOverlayEntry,
  focusActive: boolean,
  inFocus: boolean,
): LayoutEdge {
  const context = kind === "in_context_of";
  const laid: LayoutEdge = {
    id: ends.id,
    source: ends.source,
    target: ends.target,
    sourceHandle: context ? "right-out" : "bottom",
    targetHandle: context ? "left" : "top",
    animated: contract.status === "mismatch",
    style: edgeStyle(kind, contract, focusActive, inFocus),
    data: { kind, contractStatus: contract.status },
  };
  return Object.assign(laid, contractLabel(contract));
}

/** The canvas edge of every record of `edges`, in order; support and context links go to `links`. */
export function layoutEdges(
  edges: readonly GsnEdge[],
  slotOf: ReadonlyMap<string, number>,
  links: EdgeLinks,
  focus: FocusSet | null,
  overlay: ContractEdgeOverlay | undefined,
): LayoutEdge[] {
  const count = edges.length;
  const laid: LayoutEdge[] = new Array(count);
  const focusActive = focus !== null;
  const { solid, dashed, focusedSolid, focusedDashed } = plainLooks(focusActive);
  for (let position = 0; position < count; position++) {
    const edge = edges[position]!;
    const sourceId = refId(edge.source);
    const targetId = refId(edge.target);
    const rawKind: unknown = edge.kind;
    const kind = typeof rawKind === "string" ? rawKind : "";
    const support = kind === "supported_by";
    const context = kind === "in_context_of";
    const from = sourceId === undefined ? undefined : slotOf.get(sourceId);
    const to = from === undefined || targetId === undefined ? undefined : slotOf.get(targetId);
    // The link functions called directly: a call fewer per edge while this loop runs interpreted.
    if (from !== undefined && to !== undefined) {
      if (support) addSupport(links, from, to);
      else if (context) addContext(links.contextOwner, from, to);
    }
    const rawId: unknown = edge.id;
    const id = typeof rawId === "string" ? rawId : "";
    const source = sourceId ?? "";
    const target = targetId ?? "";
    const inFocus = focusActive && focus.edges.has(position);
    const contract = overlay === undefined ? undefined : findOverlayEntry(overlay, id, source, target);
    if (contract !== undefined) {
      laid[position] = contractEdge({ id, source, target }, kind, contract, focusActive, inFocus);
    } else if (context) {
      laid[position] = contextEdge(id, source, target, inFocus ? focusedDashed : dashed);
    } else {
      // Support edges share their data; another kind gets its own.
      const data = support ? SUPPORT_DATA : { kind };
      laid[position] = downEdge(id, source, target, inFocus ? focusedSolid : solid, data);
    }
  }
  return laid;
}
