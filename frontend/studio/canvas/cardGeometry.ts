// Card sizes known before the browser lays anything out. Every row of a card has a fixed
// height, so a card's height follows from which rows it has. Declaring it lets the canvas skip
// cards outside the view on large arguments without waiting to measure each one.
import type { LayoutNode, LayoutNodeData } from "../../model";
import { diffTag, intervalText } from "./cardRules";

export const CARD_WIDTH = 260;
export const CARD_MIN_HEIGHT = 108;
/** Above this many nodes, cards outside the view are not rendered. */
export const CULLING_THRESHOLD = 200;

// Keep in step with the row heights in studio.css.
const FRAME = 19 + 6; // vertical padding, and the thickest (double) border
const HEADER = 20;
const KIND_ROW = 5 + 14;
const STATEMENT = 6 + 34; // always two lines high
const DIFF_TAG = 6 + 15;
const DIFF_DETAILS = 2 + 15;
const META_ROW = 5 + 15;
const HANDLE = 6;

export function cardHeight(data: LayoutNodeData): number {
  const model = data.model;
  let height = FRAME + HEADER + KIND_ROW + STATEMENT;
  if (diffTag(data.diffStatus) !== null) height += DIFF_TAG;
  if (data.diffDetails !== undefined && data.diffDetails !== "") height += DIFF_DETAILS;
  if (model?.kind === "solution") {
    height += META_ROW;
    if (intervalText(model.uncertain_value?.interval) !== null) height += META_ROW;
  }
  if (Array.isArray(model?.sources) && model.sources.length > 0) height += META_ROW;
  return Math.max(CARD_MIN_HEIGHT, height);
}

/** The four connection points, where the card's handles sit. */
export function cardHandles(id: string, height: number) {
  const half = HANDLE / 2;
  return [
    {
      id: "top",
      type: "target" as const,
      position: "top" as const,
      x: CARD_WIDTH / 2 - half,
      y: -half,
      width: HANDLE,
      height: HANDLE,
    },
    {
      id: "left",
      type: "target" as const,
      position: "left" as const,
      x: -half,
      y: height / 2 - half,
      width: HANDLE,
      height: HANDLE,
    },
    {
      id: "bottom",
      type: "source" as const,
      position: "bottom" as const,
      x: CARD_WIDTH / 2 - half,
      y: height - half,
      width: HANDLE,
      height: HANDLE,
    },
    {
      id: "right-out",
      type: "source" as const,
      position: "right" as const,
      x: CARD_WIDTH - half,
      y: height / 2 - half,
      width: HANDLE,
      height: HANDLE,
    },
  ].map((handle) => ({ ...handle, nodeId: id }));
}

export function withCardGeometry(nodes: readonly LayoutNode[]): LayoutNode[] {
  return nodes.map((node) => {
    const height = cardHeight(node.data);
    return Object.assign({}, node, {
      width: CARD_WIDTH,
      height,
      measured: { width: CARD_WIDTH, height },
      handles: cardHandles(node.id, height),
    });
  });
}

/** A handle as a card declares it, in the card's own coordinates. */
export type DeclaredHandle = {
  id?: string | null;
  position: string;
  x: number;
  y: number;
  width?: number;
  height?: number;
};

/**
 * Where an edge meets a card at flow position `at`: the middle of the declared handle's outer
 * side. Null when the card declares no such handle.
 */
export function handleAnchor(
  at: { x: number; y: number },
  handles: readonly DeclaredHandle[] | undefined,
  handleId: string | null | undefined,
): { x: number; y: number } | null {
  const handle = handles?.find((candidate) => candidate.id === handleId);
  if (handle === undefined) return null;
  const x = at.x + handle.x;
  const y = at.y + handle.y;
  // The canvas counts a handle without a size as 1 by 1.
  const width = handle.width ?? 1;
  const height = handle.height ?? 1;
  switch (handle.position) {
    case "top":
      return { x: x + width / 2, y };
    case "bottom":
      return { x: x + width / 2, y: y + height };
    case "left":
      return { x, y: y + height / 2 };
    case "right":
      return { x: x + width, y: y + height / 2 };
    default:
      return null;
  }
}
