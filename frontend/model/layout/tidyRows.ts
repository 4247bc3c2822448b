// "Tidy layout": orders the cards of each row by barycentre sweeps over the support edges, so an
// argument whose nodes arrive in an arbitrary order is not drawn with edges crossing everywhere.
// Rows, depths and pitch stay as they are; only the order within each row changes.
import type { ArgumentIndex } from './adjacency';
import { countCrossings } from './crossings';

const SWEEPS = 4;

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

function reorder(row: number[], neighbours: number[][], x: Float64Array): void {
  const key = new Map<number, number>();
  for (const slot of row) {
    const around = neighbours[slot]!;
    if (around.length === 0) key.set(slot, x[slot]!);
    else {
      let sum = 0;
      for (const other of around) sum += x[other]!;
      key.set(slot, sum / around.length);
    }
  }
  row.sort((a, b) => key.get(a)! - key.get(b)! || x[a]! - x[b]!);
}

function crossingsOf(rows: readonly number[][], graph: RowGraph, x: Float64Array): number {
  const groups = new Map<number, Array<[number, number]>>();
  rows.forEach((row) => {
    for (const slot of row) {
      for (const child of graph.children[slot]!) {
        const key = graph.rowOf[slot]! * rows.length + graph.rowOf[child]!;
        const group = groups.get(key);
        if (group) group.push([x[slot]!, x[child]!]);
        else groups.set(key, [[x[slot]!, x[child]!]]);
      }
    }
  });
  let total = 0;
  for (const group of groups.values()) total += countCrossings(group);
  return total;
}

/**
 * Rows (slots in depth order) reordered by alternating down and up barycentre sweeps; the order
 * with the fewest crossings seen is kept, so the result is never worse than the input order.
 */
export function tidyRowOrder(index: ArgumentIndex, rows: readonly number[][]): number[][] {
  const graph = rowGraph(index, rows);
  const current = rows.map((row) => [...row]);
  const x = new Float64Array(index.ids.length);
  const widest = Math.max(0, ...current.map((row) => row.length));
  for (const row of current) placeRow(row, widest, x);
  let best = current.map((row) => [...row]);
  let fewest = crossingsOf(current, graph, x);
  for (let sweep = 0; sweep < SWEEPS && fewest > 0; sweep++) {
    for (let r = 1; r < current.length; r++) {
      reorder(current[r]!, graph.parents, x);
      placeRow(current[r]!, widest, x);
    }
    for (let r = current.length - 2; r >= 0; r--) {
      reorder(current[r]!, graph.children, x);
      placeRow(current[r]!, widest, x);
    }
    const crossings = crossingsOf(current, graph, x);
    if (crossings < fewest) {
      fewest = crossings;
      best = current.map((row) => [...row]);
    }
  }
  return best;
}
