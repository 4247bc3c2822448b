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

// The flags a gap or a selection sets are constants in the literal, written afterwards on
// layouts that have either: opening an argument has neither, and a value the literal does not
// carry is a property write paid in full until this function is optimised.
function card(
  id: string,
  x: number,
  y: number,
  model: GsnNode,
  status: string,
  isRoot: boolean,
  onSelect: (nodeId: string) => void,
): LayoutNode {
  const isClaim = model.kind === "goal";
  const data: LayoutNodeData = {
    model,
    status,
    hasGap: false,
    isRoot,
    isClaim,
    isFocused: false,
    isDimmed: false,
    isSelected: false,
    onSelect,
  };
  return { id, type: "gsnStudio", position: corner(x, y), data };
}

/** Gap, focus and selection flags of a card of a layout with a gap or a selected node. */
function markCard(data: LayoutNodeData, id: string, cards: CardContext): void {
  const { gaps, focus, focusId } = cards;
  if (gaps.has(id)) {
    data.hasGap = true;
    data.gapReason = GAP_REASON;
  }
  const inFocus = focus !== null && focus.nodeIds.has(id);
  data.isFocused = inFocus;
  data.isDimmed = focus !== null && !inFocus;
  data.isSelected = focusId !== null && id === focusId;
}

export function layoutNodes(
  nodes: readonly GsnNode[],
  index: ArgumentIndex,
  grid: CardGrid,
  cards: CardContext,
): LayoutNode[] {
  const { onSelect, rootSlot } = cards;
  const { ids, slotOfEntry } = index;
  const { row, column } = grid;
  const width = rowWidth(grid.widest);
  const starts = rowStarts(grid, width);
  const marked = cards.gaps.size > 0 || cards.focusId !== null;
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
    const laidCard = card(id, x, y, model, status, rootSlot[slot] === 1, onSelect);
    if (marked) markCard(laidCard.data, id, cards);
    laid[entry] = laidCard;
  }
  return laid;
}
