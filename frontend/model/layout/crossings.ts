// How many support edges cross when drawn as straight lines between card rows. Edges are grouped
// by the pair of rows they join; within a group two edges cross when their ends come in opposite
// orders on the two rows (shared ends do not count).

/** Crossings among segments joining two rows, each given as [x on the upper row, x on the lower row]. */
export function countCrossings(segments: ReadonlyArray<readonly [number, number]>): number {
  const sorted = [...segments].sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  // Equal upper ends never cross each other: sorting them by lower end leaves them in order.
  return countInversions(Float64Array.from(sorted, (segment) => segment[1]));
}

/** Pairs i < j with values[i] > values[j], by merge sort (sorts `values` in place). */
export function countInversions(values: Float64Array): number {
  const buffer = new Float64Array(values.length);
  let inversions = 0;
  for (let width = 1; width < values.length; width *= 2) {
    for (let lo = 0; lo < values.length - width; lo += 2 * width) {
      const mid = lo + width;
      const hi = Math.min(lo + 2 * width, values.length);
      let i = lo;
      let j = mid;
      let k = lo;
      while (i < mid && j < hi) {
        if (values[j]! < values[i]!) {
          inversions += mid - i;
          buffer[k++] = values[j++]!;
        } else buffer[k++] = values[i++]!;
      }
      while (i < mid) buffer[k++] = values[i++]!;
      while (j < hi) buffer[k++] = values[j++]!;
      values.set(buffer.subarray(lo, hi), lo);
    }
  }
  return inversions;
}

export type PlacedPoint = { x: number; y: number };

/** Crossings of a drawing: edges as [source, target] positions, grouped by the rows they join. */
export function drawingCrossings(edges: ReadonlyArray<readonly [PlacedPoint, PlacedPoint]>): number {
  const groups = new Map<string, Array<[number, number]>>();
  for (const [from, to] of edges) {
    if (from.y === to.y) continue;
    const [upper, lower] = from.y < to.y ? [from, to] : [to, from];
    const key = `${upper.y}|${lower.y}`;
    const group = groups.get(key);
    if (group) group.push([upper.x, lower.x]);
    else groups.set(key, [[upper.x, lower.x]]);
  }
  let total = 0;
  for (const group of groups.values()) total += countCrossings(group);
  return total;
}
