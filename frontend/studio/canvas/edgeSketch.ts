// Zoomed far out, hundreds of ordinary edges cross the view. Drawn one element each, every pan
// frame that brought one into view or took one out repainted and re-layered the whole picture.
// Here they become a few shared paths, grouped by look, that the view never re-creates while
// panning. Edges that carry meaning beyond a line (a label, a flow animation, a glow) stay with
// the canvas, as do those whose cards declare no geometry.
import { getBezierPath, Position } from "@xyflow/react";
import type { LayoutEdge, LayoutEdgeStyle } from "../../model";
import { type DeclaredHandle, handleAnchor } from "./cardGeometry";

/** Edges per shared path: small enough that a tile draws only the groups that cross it. */
export const SKETCH_CHUNK = 48;

export type SketchStyle = Pick<LayoutEdgeStyle, "stroke" | "strokeWidth" | "opacity" | "strokeDasharray">;

export interface SketchStroke {
  key: string;
  style: SketchStyle;
  path: string;
}

export interface SketchedEdges {
  /** Edges still drawn by the canvas itself. */
  drawn: LayoutEdge[];
  strokes: SketchStroke[];
}

export interface SketchCard {
  id: string;
  position: { x: number; y: number };
  handles?: readonly DeclaredHandle[];
}

const SIDES: Record<string, Position> = {
  top: Position.Top,
  bottom: Position.Bottom,
  left: Position.Left,
  "right-out": Position.Right,
};

function isPlain(edge: LayoutEdge): boolean {
  return !edge.animated && !edge.label && !edge.style.filter;
}

function edgePath(edge: LayoutEdge, cards: Map<string, SketchCard>): string | null {
  const source = cards.get(edge.source);
  const target = cards.get(edge.target);
  if (source === undefined || target === undefined) return null;
  const from = handleAnchor(source.position, source.handles, edge.sourceHandle);
  const to = handleAnchor(target.position, target.handles, edge.targetHandle);
  if (from === null || to === null) return null;
  const [path] = getBezierPath({
    sourceX: from.x,
    sourceY: from.y,
    sourcePosition: SIDES[edge.sourceHandle] ?? Position.Bottom,
    targetX: to.x,
    targetY: to.y,
    targetPosition: SIDES[edge.targetHandle] ?? Position.Top,
  });
  return path;
}

function styleKey(style: SketchStyle): string {
  return `${style.stroke}|${style.strokeWidth}|${style.opacity}|${style.strokeDasharray ?? ""}`;
}

export function sketchEdges(
  cards: readonly SketchCard[],
  edges: readonly LayoutEdge[],
  chunk = SKETCH_CHUNK,
): SketchedEdges {
  const byId = new Map(cards.map((card) => [card.id, card]));
  const drawn: LayoutEdge[] = [];
  const groups = new Map<string, { style: SketchStyle; paths: string[] }>();
  for (const edge of edges) {
    const path = isPlain(edge) ? edgePath(edge, byId) : null;
    if (path === null) {
      drawn.push(edge);
      continue;
    }
    const { stroke, strokeWidth, opacity, strokeDasharray } = edge.style;
    const style = { stroke, strokeWidth, opacity, strokeDasharray };
    const key = styleKey(style);
    const group = groups.get(key) ?? { style, paths: [] };
    group.paths.push(path);
    groups.set(key, group);
  }
  const strokes: SketchStroke[] = [];
  for (const [key, { style, paths }] of groups)
    for (let first = 0; first < paths.length; first += chunk)
      strokes.push({ key: `${key}#${first}`, style, path: paths.slice(first, first + chunk).join(" ") });
  return { drawn, strokes };
}
