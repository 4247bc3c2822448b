// Cards in centred rows by depth. Context-like cards take the slots right after their owner in
// the owner's row, so no card covers another; those with no placed owner stack in a column
// right of the widest row. Rows are never built as lists: every card gets its row and column in
// one walk over the tree cards, and its corner follows from those and its row's length. Depths
// are whole numbers in an Int32Array: read from a Float64Array, each one was boxed when the
// walk runs interpreted.
import type { ArgumentIndex } from "./adjacency";
import { CARD_WIDTH, HORIZONTAL_GAP } from "./constants";
import { tidyTreeOrder } from "./tidyOrder";

export function rowWidth(cards: number): number {
  return cards === 0 ? 0 : CARD_WIDTH * cards + HORIZONTAL_GAP * (cards - 1);
}

export interface PlacementOptions {
  /** Order each row by barycentre sweeps instead of node order ("Tidy layout"). */
  tidy?: boolean;
}

/** Where every entry of the node list sits: a row (its depth) and a column in it. */
export interface CardGrid {
  /** Per entry; -1 for a side card with no placed owner, which stacks right of the rows. */
  row: Int32Array;
  /** Per entry; for a card right of the rows, its place in that stack. */
  column: Int32Array;
  cardsInRow: Int32Array;
  /** Rows up to the deepest card's. */
  rows: number;
  /** Cards in the widest row. */
  widest: number;
}

/** Side cards that sit beside an owner, as linked lists per owner entry in node order. */
interface Followers {
  first: Int32Array;
  next: Int32Array;
  /** Entry each follower sits beside. */
  leader: Int32Array;
}

/**
 * A side card follows its owner when the owner is a tree card or a side card earlier in node
 * order that found a row itself; it comes after the owner's earlier side cards (and theirs), so
 * a row reads owner, its side cards, next owner. The others are numbered into the stack right
 * of the rows, in node order.
 */
function collectFollowers(index: ArgumentIndex, grid: CardGrid): Followers {
  const { sideEntry: side, sideEntries, slotOfEntry, contextOwner, firstEntry } = index;
  const count = side.length;
  const first = new Int32Array(count).fill(-1);
  const last = new Int32Array(count).fill(-1);
  const next = new Int32Array(count).fill(-1);
  const leader = new Int32Array(count).fill(-1);
  let stacked = 0;
  for (let s = 0; s < sideEntries.length; s++) {
    const entry = sideEntries[s]!;
    const ownerSlot = contextOwner[slotOfEntry[entry]!]!;
    const ownerEntry = ownerSlot === -1 ? -1 : firstEntry[ownerSlot]!;
    const placed =
      ownerEntry !== -1 && (!side[ownerEntry] || (ownerEntry < entry && leader[ownerEntry] !== -1));
    if (!placed) {
      grid.row[entry] = -1;
      grid.column[entry] = stacked++;
      continue;
    }
    leader[entry] = ownerEntry;
    if (last[ownerEntry] === -1) first[ownerEntry] = entry;
    else next[last[ownerEntry]!] = entry;
    last[ownerEntry] = entry;
  }
  return { first, next, leader };
}

/** Places `top` in row `r`, then its side cards depth first, each before its own later siblings. */
function placeWithFollowers(top: number, r: number, followers: Followers, grid: CardGrid): void {
  const { first, next, leader } = followers;
  const { row, column, cardsInRow } = grid;
  row[top] = r;
  column[top] = cardsInRow[r]!++;
  // Down to a first follower, else on to the next one, climbing back towards `top` while a card
  // has no next: no stack needed.
  let at = first[top]!;
  while (at !== -1) {
    row[at] = r;
    column[at] = cardsInRow[r]!++;
    if (first[at] !== -1) at = first[at]!;
    else {
      while (at !== top && next[at] === -1) at = leader[at]!;
      at = at === top ? -1 : next[at]!;
    }
  }
  if (cardsInRow[r]! > grid.widest) grid.widest = cardsInRow[r]!;
  if (r >= grid.rows) grid.rows = r + 1;
}

/** Tree cards in node order, each followed by its side cards; depths are never negative. */
function placeInNodeOrder(
  index: ArgumentIndex,
  depth: Int32Array,
  followers: Followers,
  grid: CardGrid,
): void {
  const { sideEntry: side, slotOfEntry } = index;
  const { row, column, cardsInRow } = grid;
  const first = followers.first;
  // The widest row and the row count kept in locals, handed over around the rarer cards with
  // followers: read from the grid for every card, they cost two property reads each.
  let { widest, rows } = grid;
  for (let entry = 0; entry < side.length; entry++) {
    if (side[entry]) continue;
    const r = depth[slotOfEntry[entry]!]!;
    if (first[entry] !== -1) {
      grid.widest = widest;
      grid.rows = rows;
      placeWithFollowers(entry, r, followers, grid);
      widest = grid.widest;
      rows = grid.rows;
    } else {
      const cards = cardsInRow[r]! + 1;
      cardsInRow[r] = cards;
      row[entry] = r;
      column[entry] = cards - 1;
      if (cards > widest) widest = cards;
      if (r >= rows) rows = r + 1;
    }
  }
  grid.widest = widest;
  grid.rows = rows;
}

/** Row and column of every entry of the node list (a duplicate id gets a card of its own). */
export function placeCards(
  index: ArgumentIndex,
  depth: Int32Array,
  options: PlacementOptions = {},
): CardGrid {
  const { sideEntry: side, slotOfEntry } = index;
  const count = side.length;
  // A depth never exceeds the number of slots plus the deepest orphan start.
  const grid: CardGrid = {
    row: new Int32Array(count),
    column: new Int32Array(count),
    cardsInRow: new Int32Array(index.ids.length + 4),
    rows: 0,
    widest: 0,
  };
  const followers = collectFollowers(index, grid);
  if (options.tidy === true) {
    const tree = tidyTreeOrder(index, depth);
    for (let t = 0; t < tree.length; t++) {
      const entry = tree[t]!;
      placeWithFollowers(entry, depth[slotOfEntry[entry]!]!, followers, grid);
    }
  } else placeInNodeOrder(index, depth, followers, grid);
  return grid;
}
