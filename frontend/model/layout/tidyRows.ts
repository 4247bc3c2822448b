// "Tidy layout": orders the cards of each row by barycentre sweeps over the support edges, so an
// argument whose nodes arrive in an arbitrary order is not drawn with edges crossing everywhere.
// Rows, depths and pitch stay as they are; only the order within each row changes.
import type { ArgumentIndex, PackedLists } from "./adjacency";
import { countInversions } from "./crossings";

const SWEEPS = 6;

interface RowGraph {
  /** Row of each slot, -1 when the slot is in no row. */
  rowOf: Int32Array;
  /** Support edges between two rows, from each end: packed, not an array per card. */
  parents: PackedLists;
  children: PackedLists;
}

/** The edges `from[i] -> to[i]` listed per slot of `from`, in the order given. */
function packByEnd(slots: number, from: Int32Array, to: Int32Array, count: number): PackedLists {
  const offsets = new Int32Array(slots + 1);
  for (let i = 0; i < count; i++) offsets[from[i]! + 1]! += 1;
  for (let s = 0; s < slots; s++) offsets[s + 1]! += offsets[s]!;
  const fill = offsets.slice(0, slots);
  const entries = new Int32Array(count);
  for (let i = 0; i < count; i++) entries[fill[from[i]!]!++] = to[i]!;
  return { offsets, entries };
}

function rowGraph(index: ArgumentIndex, rows: readonly number[][]): RowGraph {
  const slots = index.ids.length;
  const rowOf = new Int32Array(slots).fill(-1);
  rows.forEach((row, r) => row.forEach((slot) => (rowOf[slot] = r)));
  const { offsets, entries } = index.children;
  const upper = new Int32Array(entries.length);
  const lower = new Int32Array(entries.length);
  let count = 0;
  for (let slot = 0; slot < slots; slot++) {
    if (rowOf[slot] === -1) continue;
    for (let e = offsets[slot]!; e < offsets[slot + 1]!; e++) {
      const child = entries[e]!;
      if (rowOf[child] === -1 || rowOf[child] === rowOf[slot]) continue;
      upper[count] = slot;
      lower[count++] = child;
    }
  }
  return {
    rowOf,
    parents: packByEnd(slots, lower, upper, count),
    children: packByEnd(slots, upper, lower, count),
  };
}

/** Centred x (in columns) of every slot of a row for its current order, as the drawing places it. */
function placeRow(row: readonly number[], widest: number, x: Float64Array): void {
  const indent = (widest - row.length) / 2;
  for (let column = 0; column < row.length; column++) x[row[column]!] = indent + column;
}

/** Room for one row's keys and places, shared by every sort of a tidy run. */
interface RowScratch {
  keys: Float64Array;
  taken: Int32Array;
  order: number[];
}

function rowScratch(slots: number): RowScratch {
  return { keys: new Float64Array(slots), taken: new Int32Array(slots), order: new Array<number>(slots) };
}

/** First index of `keys` (sorted) not below `value`. */
function lowerBound(keys: Float64Array, value: number): number {
  let lo = 0;
  let hi = keys.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (keys[mid]! < value) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * Sorts `row` by `key`, equal keys keeping their order: the keys go through the runtime's numeric
 * sort and each slot takes the next free place among its equals, where a comparator would call
 * back into script for every comparison.
 */
function sortByKey(row: number[], key: Float64Array, scratch: RowScratch): void {
  const count = row.length;
  const keys = scratch.keys.subarray(0, count);
  for (let i = 0; i < count; i++) keys[i] = key[row[i]!]!;
  keys.sort();
  scratch.taken.fill(0, 0, count);
  const order = scratch.order;
  for (let i = 0; i < count; i++) {
    const slot = row[i]!;
    const first = lowerBound(keys, key[slot]!);
    order[first + scratch.taken[first]!++] = slot;
  }
  for (let i = 0; i < count; i++) row[i] = order[i]!;
}

/** A row is always in column order here, so equal barycentres keep their columns' order. */
function reorder(
  row: number[],
  neighbours: PackedLists,
  x: Float64Array,
  key: Float64Array,
  scratch: RowScratch,
): void {
  const { offsets, entries } = neighbours;
  for (const slot of row) {
    const from = offsets[slot]!;
    const to = offsets[slot + 1]!;
    if (from === to) key[slot] = x[slot]!;
    else {
      let sum = 0;
      for (let e = from; e < to; e++) sum += x[entries[e]!]!;
      key[slot] = sum / (to - from);
    }
  }
  sortByKey(row, key, scratch);
}

/**
 * First order: depth-first from the top row along the support edges, so each subtree's cards sit
 * together (a tree then starts with no crossing at all); cards no walk reaches keep their place.
 */
function depthFirstOrder(rows: number[][], graph: RowGraph, slots: number, scratch: RowScratch): void {
  const visit = new Float64Array(slots).fill(Infinity);
  const { offsets, entries } = graph.children;
  let counter = 0;
  const stack: number[] = [];
  for (const row of rows) {
    for (const start of row) {
      if (visit[start] !== Infinity) continue;
      stack.push(start);
      while (stack.length > 0) {
        const at = stack.pop()!;
        if (visit[at] !== Infinity) continue;
        visit[at] = counter++;
        for (let e = offsets[at + 1]! - 1; e >= offsets[at]!; e--)
          if (visit[entries[e]!] === Infinity) stack.push(entries[e]!);
      }
    }
  }
  for (const row of rows) sortByKey(row, visit, scratch);
}

/** Support edges between rows, grouped by the pair of rows they join, laid out once per tidy run. */
interface EdgeGroups {
  upper: Int32Array;
  lower: Int32Array;
  /** Group g is edges [starts[g], starts[g + 1]). */
  starts: Int32Array;
}

function edgeGroups(rows: readonly number[][], graph: RowGraph): EdgeGroups {
  const { rowOf } = graph;
  const { offsets, entries } = graph.children;
  const total = entries.length;
  // Each edge as its group times the edge count plus its place in row order: one number the
  // runtime sorts without a callback, exact far beyond any argument's size.
  const keys = new Float64Array(total);
  const upperOf = new Int32Array(total);
  const lowerOf = new Int32Array(total);
  let count = 0;
  for (const row of rows) {
    for (const slot of row) {
      for (let e = offsets[slot]!; e < offsets[slot + 1]!; e++) {
        const child = entries[e]!;
        keys[count] = (rowOf[slot]! * rows.length + rowOf[child]!) * total + count;
        upperOf[count] = slot;
        lowerOf[count++] = child;
      }
    }
  }
  keys.sort();
  const upper = new Int32Array(total);
  const lower = new Int32Array(total);
  const starts: number[] = [];
  let previous = -1;
  for (let i = 0; i < total; i++) {
    const group = Math.floor(keys[i]! / total);
    const at = keys[i]! - group * total;
    upper[i] = upperOf[at]!;
    lower[i] = lowerOf[at]!;
    if (group !== previous) starts.push(i);
    previous = group;
  }
  starts.push(total);
  return { upper, lower, starts: Int32Array.from(starts) };
}

/**
 * Crossings of the current order. Within a group each edge is one number: its upper end's doubled
 * column (a column is whole or half) times `span`, plus its lower end's. The runtime sorts those,
 * and the remainders after dividing by `span` are the lower ends in the order to count.
 */
function crossingsOf(groups: EdgeGroups, x: Float64Array, span: number, keys: Float64Array): number {
  const { upper, lower, starts } = groups;
  let total = 0;
  for (let g = 0; g + 1 < starts.length; g++) {
    const from = starts[g]!;
    const to = starts[g + 1]!;
    for (let i = from; i < to; i++) keys[i] = 2 * x[upper[i]!]! * span + 2 * x[lower[i]!]!;
    const values = keys.subarray(from, to);
    values.sort();
    for (let i = 0; i < values.length; i++) values[i] = values[i]! % span;
    total += countInversions(values);
  }
  return total;
}

/**
 * Rows (slots in depth order) reordered by alternating down and up barycentre sweeps, for as long
 * as each sweep cuts the crossings; the order with the fewest crossings seen is kept, so the
 * result is never worse than the input order.
 */
export function tidyRowOrder(index: ArgumentIndex, rows: readonly number[][]): number[][] {
  const graph = rowGraph(index, rows);
  const groups = edgeGroups(rows, graph);
  const current = rows.map((row) => [...row]);
  const x = new Float64Array(index.ids.length);
  const key = new Float64Array(index.ids.length);
  const scratch = rowScratch(index.ids.length);
  const crossingKeys = new Float64Array(groups.upper.length);
  let best = current.map((row) => [...row]);
  const widest = current.reduce((most, row) => Math.max(most, row.length), 0);
  // Above every doubled column of a row `widest` wide.
  const span = 2 * widest + 2;
  const crossings = () => crossingsOf(groups, x, span, crossingKeys);
  for (const row of current) placeRow(row, widest, x);
  let fewest = crossings();
  depthFirstOrder(current, graph, index.ids.length, scratch);
  for (const row of current) placeRow(row, widest, x);
  const started = crossings();
  if (started < fewest) {
    fewest = started;
    best = current.map((row) => [...row]);
  }
  for (let sweep = 0; sweep < SWEEPS && fewest > 0; sweep++) {
    for (let r = 1; r < current.length; r++) {
      reorder(current[r]!, graph.parents, x, key, scratch);
      placeRow(current[r]!, widest, x);
    }
    for (let r = current.length - 2; r >= 0; r--) {
      reorder(current[r]!, graph.children, x, key, scratch);
      placeRow(current[r]!, widest, x);
    }
    const now = crossings();
    // Sweeps settle quickly; one that finds no better order than the best so far ends the run.
    if (now >= fewest) break;
    fewest = now;
    best = current.map((row) => [...row]);
  }
  return best;
}
