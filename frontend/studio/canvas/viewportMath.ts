// Where the viewport goes when a large graph is first shown or a node is focused. Centring
// always aims at the card's nominal centre (position + 130, 54).
export const CARD_HALF_WIDTH = 130;
export const CARD_HALF_HEIGHT = 54;
export const FRAMING_MIN_NODES = 13;
export const FRAMING_DELAY_MS = 600;
export const FRAMING_ZOOM = 0.85;
export const OUTLINE_FOCUS_ZOOM = 1;
export const OUTLINE_FOCUS_MS = 350;
export const SEARCH_FOCUS_ZOOM = 1.15;
export const SEARCH_FOCUS_MS = 800;
export const FIT_PADDING = 0.25;
export const MIN_ZOOM = 0.2;
export const MAX_ZOOM = 2.5;

export interface PositionedNode {
  id: string;
  position: { x: number; y: number };
  data?: { model?: { kind?: string } };
}

export interface Viewport {
  x: number;
  y: number;
  zoom: number;
}

/**
 * The highest goal; the first node stays the candidate unless a later goal lies strictly
 * higher, so without goals (or with a first node as high as every goal) the first node wins.
 */
export function pickFramingAnchor<T extends PositionedNode>(nodes: readonly T[]): T | null {
  if (nodes.length === 0) return null;
  let anchor = nodes[0];
  for (const node of nodes.slice(1)) {
    if (node.data?.model?.kind === "goal" && node.position.y < anchor.position.y) anchor = node;
  }
  return anchor;
}

export function framingViewport(anchor: PositionedNode, width: number, height: number): Viewport {
  return {
    x: width / 2 - (anchor.position.x + CARD_HALF_WIDTH) * FRAMING_ZOOM,
    y: 0.25 * height - (anchor.position.y + CARD_HALF_HEIGHT) * FRAMING_ZOOM,
    zoom: FRAMING_ZOOM,
  };
}

export function centringViewport(node: PositionedNode, width: number, height: number, zoom: number): Viewport {
  return {
    x: width / 2 - (node.position.x + CARD_HALF_WIDTH) * zoom,
    y: height / 2 - (node.position.y + CARD_HALF_HEIGHT) * zoom,
    zoom,
  };
}

export function cardCentre(node: PositionedNode): { x: number; y: number } {
  return { x: node.position.x + CARD_HALF_WIDTH, y: node.position.y + CARD_HALF_HEIGHT };
}

export interface FramingInputs {
  hasSnapshot: boolean;
  nodeCount: number;
  graphId: string;
  framedGraphId: string | null;
  /** The user picked (or cleared) a node since this graph arrived. */
  pickedSinceLoad: boolean;
}

/**
 * How a graph is first shown: a larger one is framed on its highest goal, a small one keeps the
 * whole-graph fit; each graph id once. A pick made since the graph arrived means the user has
 * taken over, and the graph counts as framed ("settle"), so it never jumps later.
 */
export type FramingPlan = "anchor" | "fit" | "settle" | "none";

export function framingPlan(inputs: FramingInputs): FramingPlan {
  if (!inputs.hasSnapshot || inputs.nodeCount === 0 || inputs.framedGraphId === inputs.graphId) return "none";
  if (inputs.pickedSinceLoad) return "settle";
  return inputs.nodeCount >= FRAMING_MIN_NODES ? "anchor" : "fit";
}
