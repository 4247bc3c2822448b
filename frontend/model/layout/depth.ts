// Depth of every card: the longest support path from where its walk started. A literal walk
// never ends on a support cycle, so edges that close a cycle are set aside first; on an acyclic
// argument no edge is set aside and every depth is the longest path.
import type { ArgumentIndex } from './adjacency';
import { isSideKind, ORPHAN_GOAL_DEPTH, ORPHAN_OTHER_DEPTH, ORPHAN_SOLUTION_DEPTH } from './constants';

interface WalkStart {
  slot: number;
  depth: number;
}

function orphanStartDepth(kind: string): number {
  if (kind === 'goal') return ORPHAN_GOAL_DEPTH;
  if (kind === 'solution') return ORPHAN_SOLUTION_DEPTH;
  return ORPHAN_OTHER_DEPTH;
}

/**
 * Roots first, then every node no earlier walk reached, in node order. `walked` marks the nodes
 * some walk passes through; side cards given depth 0 without a walk are not walked until a later
 * walk reaches them.
 */
function chooseWalkStarts(index: ArgumentIndex, roots: readonly number[], depth: Float64Array, walked: Uint8Array) {
  const starts: WalkStart[] = [];
  const stack: number[] = [];
  const walkFrom = (slot: number, startDepth: number) => {
    starts.push({ slot, depth: startDepth });
    if (depth[slot]! < startDepth) depth[slot] = startDepth;
    if (walked[slot]) return;
    walked[slot] = 1;
    stack.push(slot);
    while (stack.length > 0) {
      for (const child of index.children[stack.pop()!]!) {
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

/** Marks, per child-list position, the support edges that close a cycle (a depth-first back edge). */
function findCycleClosingEdges(index: ArgumentIndex, starts: readonly WalkStart[]): Uint8Array[] {
  const closing = index.children.map((list) => new Uint8Array(list.length));
  const state = new Uint8Array(index.ids.length); // 0 unseen, 1 on the current path, 2 finished
  const pathSlots: number[] = [];
  const pathCursor: number[] = [];
  for (const { slot: start } of starts) {
    if (state[start] !== 0) continue;
    state[start] = 1;
    pathSlots.push(start);
    pathCursor.push(0);
    while (pathSlots.length > 0) {
      const top = pathSlots.length - 1;
      const slot = pathSlots[top]!;
      const list = index.children[slot]!;
      const cursor = pathCursor[top]!;
      if (cursor === list.length) {
        state[slot] = 2;
        pathSlots.pop();
        pathCursor.pop();
        continue;
      }
      pathCursor[top] = cursor + 1;
      const child = list[cursor]!;
      if (state[child] === 1) closing[slot]![cursor] = 1;
      else if (state[child] === 0) {
        state[child] = 1;
        pathSlots.push(child);
        pathCursor.push(0);
      }
    }
  }
  return closing;
}

/** Longest-path depths over the walked part, in topological order of the remaining edges. */
function longestPathDepths(index: ArgumentIndex, starts: readonly WalkStart[], depth: Float64Array, walked: Uint8Array) {
  const closing = findCycleClosingEdges(index, starts);
  const pending = new Int32Array(index.ids.length);
  index.children.forEach((list, slot) => {
    if (!walked[slot]) return;
    list.forEach((child, position) => {
      if (!closing[slot]![position]) pending[child]! += 1;
    });
  });
  const ready: number[] = [];
  for (let slot = 0; slot < index.ids.length; slot++) if (walked[slot] && pending[slot] === 0) ready.push(slot);
  for (let head = 0; head < ready.length; head++) {
    const slot = ready[head]!;
    const list = index.children[slot]!;
    for (let position = 0; position < list.length; position++) {
      if (closing[slot]![position]) continue;
      const child = list[position]!;
      if (depth[child]! < depth[slot]! + 1) depth[child] = depth[slot]! + 1;
      pending[child]! -= 1;
      if (pending[child] === 0) ready.push(child);
    }
  }
}

/** Depth per node slot; every slot ends with a depth of 0 or more. */
export function assignDepths(index: ArgumentIndex, roots: readonly number[]): Float64Array {
  const depth = new Float64Array(index.ids.length).fill(-1);
  const walked = new Uint8Array(index.ids.length);
  const starts = chooseWalkStarts(index, roots, depth, walked);
  longestPathDepths(index, starts, depth, walked);
  return depth;
}
