// Tree cards in centred rows by depth; context-like cards to the right of their owner.
import type { GsnNode } from '../gsn';
import { nodeIdOf, type ArgumentIndex } from './adjacency';
import {
  CARD_WIDTH,
  COLUMN_PITCH,
  HORIZONTAL_GAP,
  isSideKind,
  LEFT_MARGIN,
  ORPHAN_SIDE_X_PAST_WIDTH,
  ROW_PITCH,
  SIDE_OFFSET,
  TOP_MARGIN,
} from './constants';
import type { LayoutPosition } from './types';

export function rowWidth(cards: number): number {
  return cards === 0 ? 0 : CARD_WIDTH * cards + HORIZONTAL_GAP * (cards - 1);
}

/** Positions per entry of `nodes` (a duplicate id gets a card of its own). */
export function placeCards(nodes: readonly GsnNode[], index: ArgumentIndex, depth: Float64Array): LayoutPosition[] {
  const positions: LayoutPosition[] = new Array(nodes.length);
  const slotOfEntry = nodes.map((node) => index.slotOf.get(nodeIdOf(node.id))!);
  const side = nodes.map((node) => isSideKind(node.kind));

  const rows = new Map<number, number[]>();
  nodes.forEach((_, entry) => {
    if (side[entry]) return;
    const rowDepth = Math.max(0, depth[slotOfEntry[entry]!]!);
    const row = rows.get(rowDepth);
    if (row) row.push(entry);
    else rows.set(rowDepth, [entry]);
  });

  let width = 0;
  for (const row of rows.values()) width = Math.max(width, rowWidth(row.length));

  for (const [rowDepth, row] of rows) {
    const indent = (width - rowWidth(row.length)) / 2;
    const y = ROW_PITCH * rowDepth + TOP_MARGIN;
    row.forEach((entry, column) => {
      positions[entry] = { x: indent + COLUMN_PITCH * column + LEFT_MARGIN, y };
    });
  }

  placeSideCards(index, slotOfEntry, side, positions, width);
  return positions;
}

function placeSideCards(index: ArgumentIndex, slotOfEntry: number[], side: boolean[], positions: LayoutPosition[], width: number) {
  // The owner is the first node, in node order, that lists this card among its contexts.
  const owner = new Int32Array(index.ids.length).fill(-1);
  const { offsets, entries } = index.contexts;
  for (let slot = 0; slot < index.ids.length; slot++) {
    for (let e = offsets[slot]!; e < offsets[slot + 1]!; e++) if (owner[entries[e]!] === -1) owner[entries[e]!] = slot;
  }
  const firstEntry = new Int32Array(index.ids.length).fill(-1);
  slotOfEntry.forEach((slot, entry) => {
    if (firstEntry[slot] === -1) firstEntry[slot] = entry;
  });
  slotOfEntry.forEach((slot, entry) => {
    if (!side[entry]) return;
    const ownerSlot = owner[slot]!;
    const ownerAt = ownerSlot === -1 ? undefined : positions[firstEntry[ownerSlot]!];
    positions[entry] = ownerAt
      ? { x: ownerAt.x + SIDE_OFFSET, y: ownerAt.y }
      : { x: width + ORPHAN_SIDE_X_PAST_WIDTH, y: TOP_MARGIN };
  });
}
