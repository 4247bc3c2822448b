// Depth of every card: the longest support path from where its walk started. A literal walk
// never ends on a support cycle, so edges that close a cycle are set aside first; on an acyclic
// argument no edge is set aside and every depth is the longest path.
import type { ArgumentIndex } from "./adjacency";
import { isSideKind, ORPHAN_GOAL_DEPTH, ORPHAN_OTHER_DEPTH, ORPHAN_SOLUTION_DEPTH } from "./constants";

function orphanStartDepth(kind: string): number {
  if (kind === "goal") return ORPHAN_GOAL_DEPTH;
  if (kind === "solution") return ORPHAN_SOLUTION_DEPTH;
  return ORPHAN_OTHER_DEPTH;
}

/**
 * Roots first, then every node no earlier walk reached, in node order; returns the walk starts.
 * `walked` marks every node some walk passes through. A side card no walk reached gets depth 0
 * without a walk, and is walked only if a later walk reaches it.
 */
function chooseWalkStarts(
  index: ArgumentIndex,
  roots: readonly number[],
  depth: Float64Array,
  walked: Uint8Array,
): number[] {
  const { offsets, entries } = index.children;
  const starts: number[] = [];
  const stack: number[] = [];
  const walkFrom = (slot: number, startDepth: number) => {
    starts.push(slot);
    if (depth[slot]! < startDepth) depth[slot] = startDepth;
    walked[slot] = 1;
    stack.push(slot);
    while (stack.length > 0) {
      const at = stack.pop()!;
      for (let e = offsets[at]!; e < offsets[at + 1]!; e++) {
        const child = entries[e]!;
        if (walked[child]) continue;
        walked[child] = 1;
        stack.push(child);
      }
    }
  };
  for (const root of roots) walkFrom(root, 0);
  for (let slot = 0; slot < index.ids.length; slot++) {
    if (walked[slot] || depth[slot]! >= 0) continue;
    const kind = index.kinds[slot]!;
    if (isSideKind(kind)) depth[slot] = 0;
    else walkFrom(slot, orphanStartDepth(kind));
  }
  return starts;
}

/** Marks the support edges (by packed position) that close a cycle: depth-first back edges. */
function findCycleClosingEdges(index: ArgumentIndex, starts: readonly number[]): Uint8Array {
  const { offsets, entries } = index.children;
  const closing = new Uint8Array(entries.length);
  const state = new Uint8Array(index.ids.length); // 0 unseen, 1 on the current path, 2 finished
  const pathSlots: number[] = [];
  const pathCursor: number[] = [];
  for (const start of starts) {
    if (state[start] !== 0) continue;
    state[start] = 1;
    pathSlots.push(start);
    pathCursor.push(offsets[start]!);
    while (pathSlots.length > 0) {
      const top = pathSlots.length - 1;
      const slot = pathSlots[top]!;
      const cursor = pathCursor[top]!;
      if (cursor === offsets[slot + 1]) {
        state[slot] = 2;
        pathSlots.pop();
        pathCursor.pop();
        continue;
      }
      pathCursor[top] = cursor + 1;
      const child = entries[cursor]!;
      if (state[child] === 1) closing[cursor] = 1;
      else if (state[child] === 0) {
        state[child] = 1;
        pathSlots.push(child);
        pathCursor.push(offsets[child]!);
      }
    }
  }
  return closing;
}

/** Longest-path depths over the walked part, in topological order of the remaining edges. */
function raiseAlongLongestPaths(
  index: ArgumentIndex,
  starts: readonly number[],
  depth: Float64Array,
  walked: Uint8Array,
) {
  const { offsets, entries } = index.children;
  const closing = findCycleClosingEdges(index, starts);
  const slots = index.ids.length;
  const pending = new Int32Array(slots);
  for (let slot = 0; slot < slots; slot++) {
    if (!walked[slot]) continue;
    for (let e = offsets[slot]!; e < offsets[slot + 1]!; e++) if (!closing[e]) pending[entries[e]!]! += 1;
  }
  const ready = new Int32Array(slots);
  let tail = 0;
  for (let slot = 0; slot < slots; slot++) if (walked[slot] && pending[slot] === 0) ready[tail++] = slot;
  for (let head = 0; head < tail; head++) {
    const slot = ready[head]!;
    const below = depth[slot]! + 1;
    for (let e = offsets[slot]!; e < offsets[slot + 1]!; e++) {
      if (closing[e]) continue;
      const child = entries[e]!;
      if (depth[child]! < below) depth[child] = below;
      if (--pending[child]! === 0) ready[tail++] = child;
    }
  }
}

/** Depth per node slot; every slot ends with a depth of 0 or more. */
export function assignDepths(index: ArgumentIndex, roots: readonly number[]): Float64Array {
  const depth = new Float64Array(index.ids.length).fill(-1);
  const walked = new Uint8Array(index.ids.length);
  const starts = chooseWalkStarts(index, roots, depth, walked);
  raiseAlongLongestPaths(index, starts, depth, walked);
  return depth;
}
