// Canvas cards: one record per node-list entry, its corner taken from the card grid.
import type { GsnNode } from "../gsn";
import type { ArgumentIndex } from "./adjacency";
import {
  COLUMN_PITCH,
  GAP_REASON,
  LEFT_MARGIN,
  ORPHAN_SIDE_X_PAST_WIDTH,
  ROW_PITCH,
  TOP_MARGIN,
} from "./constants";
import type { FocusSet } from "./focus";
import { rowWidth, type CardGrid } from "./positions";
import type { LayoutNode, LayoutNodeData, LayoutPosition } from "./types";

/** What the cards of one layout share. */
export interface CardContext {
  gaps: ReadonlySet<string>;
  focus: FocusSet | null;
  focusId: string | null;
  onSelect: (nodeId: string) => void;
  rootSlot: Uint8Array;
}

/** Left edge of each row's first card: rows are centred on the widest. A plain array keeps them
 * small integers, so corners are built without boxing a number per card. */
function rowStarts(grid: CardGrid, width: number): number[] {
  const starts: number[] = new Array<number>(grid.rows);
  for (let r = 0; r < grid.rows; r++) starts[r] = (width - rowWidth(grid.cardsInRow[r]!)) / 2;
  return starts;
}

// Each card built by one small function: it is optimised within the first thousand cards, while
// the loop that calls it still runs interpreted and would pay for every property it writes. The
// corner and the data stay literals of their own (a nested literal is deep-copied by the runtime):
// the corner from a function of its own and the data written to again, so that bundling does not
// fold them back into one literal.
function corner(x: number, y: number): LayoutPosition {
  return { x, y };
}

function card(
  id: string,
  x: number,
  y: number,
  model: GsnNode,
  status: string,
  hasGap: boolean,
  isRoot: boolean,
  isFocused: boolean,
  isDimmed: boolean,
  isSelected: boolean,
  onSelect: (nodeId: string) => void,
): LayoutNode {
  const isClaim = model.kind === "goal";
  const data: LayoutNodeData = {
    model,
    status,
    hasGap,
    isRoot,
    isClaim,
    isFocused,
    isDimmed,
    isSelected,
    onSelect,
  };
  if (hasGap) data.gapReason = GAP_REASON;
  return { id, type: "gsnStudio", position: corner(x, y), data };
}

export function layoutNodes(
  nodes: readonly GsnNode[],
  index: ArgumentIndex,
  grid: CardGrid,
  cards: CardContext,
): LayoutNode[] {
  const { gaps, focus, focusId, onSelect, rootSlot } = cards;
  const { ids, slotOfEntry } = index;
  const { row, column } = grid;
  const width = rowWidth(grid.widest);
  const starts = rowStarts(grid, width);
  const anyGap = gaps.size > 0;
  const laid: LayoutNode[] = new Array(nodes.length);
  for (let entry = 0; entry < nodes.length; entry++) {
    const model = nodes[entry]!;
    const slot = slotOfEntry[entry]!;
    const id = ids[slot]!;
    const r = row[entry]!;
    const x =
      r === -1 ? width + ORPHAN_SIDE_X_PAST_WIDTH : starts[r]! + COLUMN_PITCH * column[entry]! + LEFT_MARGIN;
    const y = r === -1 ? TOP_MARGIN + ROW_PITCH * column[entry]! : ROW_PITCH * r + TOP_MARGIN;
    const declared: unknown = model.uncertain_value?.proof_status;
    const status = typeof declared === "string" ? declared : "UNKNOWN";
    const hasGap = anyGap && gaps.has(id);
    const inFocus = focus !== null && focus.nodeIds.has(id);
    const isSelected = focusId !== null && id === focusId;
    const isRoot = rootSlot[slot] === 1;
    const dimmed = focus !== null && !inFocus;
    laid[entry] = card(id, x, y, model, status, hasGap, isRoot, inFocus, dimmed, isSelected, onSelect);
  }
  return laid;
}
