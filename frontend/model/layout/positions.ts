// Cards in centred rows by depth. Context-like cards take the slots right after their owner in
// the owner's row, so no card covers another; those with no placed owner stack in a column
// right of the widest row.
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
  TOP_MARGIN,
} from './constants';
import { tidyRowOrder } from './tidyRows';
import type { LayoutPosition } from './types';

export function rowWidth(cards: number): number {
  return cards === 0 ? 0 : CARD_WIDTH * cards + HORIZONTAL_GAP * (cards - 1);
}

export interface PlacementOptions {
  /** Order each row by barycentre sweeps instead of node order ("Tidy layout"). */
  tidy?: boolean;
}

/** Entries grouped by row, each row in slot order, plus the side entries of no row. */
export interface RowPlan {
  /** Row depth per row, parallel to `rows`. */
  depths: number[];
  rows: number[][];
  orphans: number[];
}

/** Entry index of the first node of each slot. */
function firstEntries(slotOfEntry: Int32Array, slotCount: number): Int32Array {
  const first = new Int32Array(slotCount).fill(-1);
  for (let entry = 0; entry < slotOfEntry.length; entry++) if (first[slotOfEntry[entry]!] === -1) first[slotOfEntry[entry]!] = entry;
  return first;
}

/** The owner of a side card is the first node, in node order, that lists it among its contexts. */
function ownerSlots(index: ArgumentIndex): Int32Array {
  const owner = new Int32Array(index.ids.length).fill(-1);
  const { offsets, entries } = index.contexts;
  for (let slot = 0; slot < index.ids.length; slot++) {
    for (let e = offsets[slot]!; e < offsets[slot + 1]!; e++) if (owner[entries[e]!] === -1) owner[entries[e]!] = slot;
  }
  return owner;
}

/**
 * Which row every card takes and in what order. A side card follows its owner when the owner is
 * a tree card or a side card earlier in node order that found a row itself; it comes after the
 * owner's earlier side cards (and theirs), so a row reads owner, its side cards, next owner.
 */
export function planRows(nodes: readonly GsnNode[], index: ArgumentIndex, depth: Float64Array, options: PlacementOptions = {}): RowPlan {
  const count = nodes.length;
  const slotOfEntry = new Int32Array(count);
  const side = new Uint8Array(count);
  for (let entry = 0; entry < count; entry++) {
    slotOfEntry[entry] = index.slotOf.get(nodeIdOf(nodes[entry]!.id))!;
    side[entry] = isSideKind(nodes[entry]!.kind) ? 1 : 0;
  }
  const first = firstEntries(slotOfEntry, index.ids.length);
  const owner = ownerSlots(index);

  // Followers of each entry as linked lists in node order.
  const firstFollower = new Int32Array(count).fill(-1);
  const lastFollower = new Int32Array(count).fill(-1);
  const nextFollower = new Int32Array(count).fill(-1);
  const inRow = new Uint8Array(count);
  const orphans: number[] = [];
  for (let entry = 0; entry < count; entry++) {
    if (!side[entry]) {
      inRow[entry] = 1;
      continue;
    }
    const ownerSlot = owner[slotOfEntry[entry]!]!;
    const ownerEntry = ownerSlot === -1 ? -1 : first[ownerSlot]!;
    const placed = ownerEntry !== -1 && (!side[ownerEntry] || (ownerEntry < entry && inRow[ownerEntry] === 1));
    if (!placed) {
      orphans.push(entry);
      continue;
    }
    inRow[entry] = 1;
    if (lastFollower[ownerEntry] === -1) firstFollower[ownerEntry] = entry;
    else nextFollower[lastFollower[ownerEntry]!] = entry;
    lastFollower[ownerEntry] = entry;
  }

  // Tree cards by depth, in node order; Tidy layout then reorders each row.
  const rowAt = new Map<number, number[]>();
  for (let entry = 0; entry < count; entry++) {
    if (side[entry]) continue;
    const rowDepth = Math.max(0, depth[slotOfEntry[entry]!]!);
    const row = rowAt.get(rowDepth);
    if (row === undefined) rowAt.set(rowDepth, [entry]);
    else row.push(entry);
  }
  let depths = [...rowAt.keys()];
  let treeRows = depths.map((rowDepth) => rowAt.get(rowDepth)!);
  if (options.tidy === true) {
    depths = depths.sort((a, b) => a - b);
    treeRows = tidyEntries(index, slotOfEntry, depths.map((rowDepth) => rowAt.get(rowDepth)!));
  }

  const rows: number[][] = [];
  const stack: number[] = [];
  for (const tree of treeRows) {
    const row: number[] = [];
    rows.push(row);
    for (const entry of tree) {
      // The entry, then its followers depth first, each before its own later siblings.
      stack.push(entry);
      while (stack.length > 0) {
        const at = stack.pop()!;
        row.push(at);
        const mark = stack.length;
        for (let f = firstFollower[at]!; f !== -1; f = nextFollower[f]!) stack.push(f);
        for (let lo = mark, hi = stack.length - 1; lo < hi; lo++, hi--) {
          const swap = stack[lo]!;
          stack[lo] = stack[hi]!;
          stack[hi] = swap;
        }
      }
    }
  }
  return { depths, rows, orphans };
}

/** Tree entries per row reordered through their slots; duplicate entries of a slot stay together. */
function tidyEntries(index: ArgumentIndex, slotOfEntry: Int32Array, rows: number[][]): number[][] {
  const entriesOf = new Map<number, number[]>();
  const slotRows = rows.map((row) => {
    const slots: number[] = [];
    for (const entry of row) {
      const slot = slotOfEntry[entry]!;
      const list = entriesOf.get(slot);
      if (list) list.push(entry);
      else {
        entriesOf.set(slot, [entry]);
        slots.push(slot);
      }
    }
    return slots;
  });
  return tidyRowOrder(index, slotRows).map((row) => row.flatMap((slot) => entriesOf.get(slot)!));
}

/** Positions per entry of `nodes` (a duplicate id gets a card of its own). */
export function placeCards(nodes: readonly GsnNode[], index: ArgumentIndex, depth: Float64Array, options: PlacementOptions = {}): LayoutPosition[] {
  return positionRows(nodes.length, planRows(nodes, index, depth, options));
}

export function positionRows(count: number, plan: RowPlan): LayoutPosition[] {
  const positions: LayoutPosition[] = new Array(count);
  let width = 0;
  for (const row of plan.rows) width = Math.max(width, rowWidth(row.length));
  plan.rows.forEach((row, r) => {
    const indent = (width - rowWidth(row.length)) / 2;
    const y = ROW_PITCH * plan.depths[r]! + TOP_MARGIN;
    for (let column = 0; column < row.length; column++) positions[row[column]!] = { x: indent + COLUMN_PITCH * column + LEFT_MARGIN, y };
  });
  plan.orphans.forEach((entry, k) => {
    positions[entry] = { x: width + ORPHAN_SIDE_X_PAST_WIDTH, y: TOP_MARGIN + ROW_PITCH * k };
  });
  return positions;
}
