// "Tidy layout": orders the cards of each row by barycentre sweeps over the support edges, so an
// argument whose nodes arrive in an arbitrary order is not drawn with edges crossing everywhere.
// Rows, depths and pitch stay as they are; only the order within each row changes.
import type { ArgumentIndex } from './adjacency';
import { countInversions } from './crossings';

const SWEEPS = 6;

interface RowGraph {
  /** Row of each slot, -1 when the slot is in no row. */
  rowOf: Int32Array;
  parents: number[][];
  children: number[][];
}

function rowGraph(index: ArgumentIndex, rows: readonly number[][]): RowGraph {
  const rowOf = new Int32Array(index.ids.length).fill(-1);
  rows.forEach((row, r) => row.forEach((slot) => (rowOf[slot] = r)));
  const parents: number[][] = Array.from({ length: index.ids.length }, () => []);
  const children: number[][] = Array.from({ length: index.ids.length }, () => []);
  const { offsets, entries } = index.children;
  for (let slot = 0; slot < index.ids.length; slot++) {
    if (rowOf[slot] === -1) continue;
    for (let e = offsets[slot]!; e < offsets[slot + 1]!; e++) {
      const child = entries[e]!;
      if (rowOf[child] === -1 || rowOf[child] === rowOf[slot]) continue;
      children[slot]!.push(child);
      parents[child]!.push(slot);
    }
  }
  return { rowOf, parents, children };
}

/** Centred x (in columns) of every slot of a row for its current order, as the drawing places it. */
function placeRow(row: readonly number[], widest: number, x: Float64Array): void {
  const indent = (widest - row.length) / 2;
  for (let column = 0; column < row.length; column++) x[row[column]!] = indent + column;
}

function reorder(row: number[], neighbours: number[][], x: Float64Array, key: Float64Array): void {
  for (const slot of row) {
    const around = neighbours[slot]!;
    if (around.length === 0) key[slot] = x[slot]!;
    else {
      let sum = 0;
      for (const other of around) sum += x[other]!;
      key[slot] = sum / around.length;
    }
  }
  row.sort((a, b) => key[a]! - key[b]! || x[a]! - x[b]!);
}

/**
 * First order: depth-first from the top row along the support edges, so each subtree's cards sit
 * together (a tree then starts with no crossing at all); cards no walk reaches keep their place.
 */
function depthFirstOrder(rows: number[][], graph: RowGraph, slots: number): void {
  const visit = new Float64Array(slots).fill(Infinity);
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
        const below = graph.children[at]!;
        for (let i = below.length - 1; i >= 0; i--) if (visit[below[i]!] === Infinity) stack.push(below[i]!);
      }
    }
  }
  for (const row of rows) row.sort((a, b) => visit[a]! - visit[b]!);
}

/** Support edges between rows, grouped by the pair of rows they join, laid out once per tidy run. */
interface EdgeGroups {
  upper: Int32Array;
  lower: Int32Array;
  /** Group g is edges [starts[g], starts[g + 1]). */
  starts: Int32Array;
}

function edgeGroups(rows: readonly number[][], graph: RowGraph): EdgeGroups {
  const pairs: Array<[number, number, number]> = [];
  for (const row of rows) {
    for (const slot of row) for (const child of graph.children[slot]!) pairs.push([graph.rowOf[slot]! * rows.length + graph.rowOf[child]!, slot, child]);
  }
  pairs.sort((a, b) => a[0] - b[0]);
  const starts: number[] = [];
  pairs.forEach(([group], i) => {
    if (i === 0 || pairs[i - 1]![0] !== group) starts.push(i);
  });
  starts.push(pairs.length);
  return { upper: Int32Array.from(pairs, (p) => p[1]), lower: Int32Array.from(pairs, (p) => p[2]), starts: Int32Array.from(starts) };
}

// Typed arrays only: a tidy run counts crossings after every sweep, and garbage dominated.
function crossingsOf(groups: EdgeGroups, x: Float64Array): number {
  let total = 0;
  const order = new Int32Array(groups.upper.length);
  const lowerX = new Float64Array(groups.upper.length);
  for (let g = 0; g + 1 < groups.starts.length; g++) {
    const from = groups.starts[g]!;
    const to = groups.starts[g + 1]!;
    const span = order.subarray(from, to);
    for (let i = 0; i < span.length; i++) span[i] = from + i;
    span.sort((a, b) => x[groups.upper[a]!]! - x[groups.upper[b]!]! || x[groups.lower[a]!]! - x[groups.lower[b]!]!);
    const values = lowerX.subarray(from, to);
    for (let i = 0; i < span.length; i++) values[i] = x[groups.lower[span[i]!]!]!;
    total += countInversions(values);
  }
  return total;
}

/**
 * Rows (slots in depth order) reordered by alternating down and up barycentre sweeps; the order
 * with the fewest crossings seen is kept, so the result is never worse than the input order.
 */
export function tidyRowOrder(index: ArgumentIndex, rows: readonly number[][]): number[][] {
  const graph = rowGraph(index, rows);
  const groups = edgeGroups(rows, graph);
  const current = rows.map((row) => [...row]);
  const x = new Float64Array(index.ids.length);
  const key = new Float64Array(index.ids.length);
  let best = current.map((row) => [...row]);
  const widestRow = current.reduce((widest, row) => Math.max(widest, row.length), 0);
  for (const row of current) placeRow(row, widestRow, x);
  let fewest = crossingsOf(groups, x);
  depthFirstOrder(current, graph, index.ids.length);
  const widest = widestRow;
  for (const row of current) placeRow(row, widest, x);
  const started = crossingsOf(groups, x);
  if (started < fewest) {
    fewest = started;
    best = current.map((row) => [...row]);
  }
  for (let sweep = 0; sweep < SWEEPS && fewest > 0; sweep++) {
    for (let r = 1; r < current.length; r++) {
      reorder(current[r]!, graph.parents, x, key);
      placeRow(current[r]!, widest, x);
    }
    for (let r = current.length - 2; r >= 0; r--) {
      reorder(current[r]!, graph.children, x, key);
      placeRow(current[r]!, widest, x);
    }
    const crossings = crossingsOf(groups, x);
    if (crossings < fewest) {
      fewest = crossings;
      best = current.map((row) => [...row]);
    }
  }
  return best;
}
