// Depth of every card: the longest support path from where its walk started. A literal walk
// never ends on a support cycle, so edges that close a cycle are set aside first; on an acyclic
// argument no edge is set aside and every depth is the longest path.
import { findParentless, rootsAmong, type ArgumentIndex, type Parentless } from "./adjacency";
import type { EdgeLinks } from "./edgeLinks";
import { isSideKind, ORPHAN_GOAL_DEPTH, ORPHAN_OTHER_DEPTH, ORPHAN_SOLUTION_DEPTH } from "./constants";

function orphanStartDepth(kind: string): number {
  if (kind === "goal") return ORPHAN_GOAL_DEPTH;
  if (kind === "solution") return ORPHAN_SOLUTION_DEPTH;
  return ORPHAN_OTHER_DEPTH;
}

/** Marks every node reachable from `start` as walked; `stack` has room for every slot. */
function walkFrom(index: ArgumentIndex, start: number, walked: Uint8Array, stack: Int32Array): void {
  const { offsets, entries } = index.children;
  walked[start] = 1;
  stack[0] = start;
  let height = 1;
  while (height > 0) {
    const at = stack[--height]!;
    for (let e = offsets[at]!; e < offsets[at + 1]!; e++) {
      const child = entries[e]!;
      if (walked[child]) continue;
      walked[child] = 1;
      stack[height++] = child;
    }
  }
}

/**
 * Roots first, then every node no earlier walk reached, in node order; returns the walk starts.
 * `walked` marks every node some walk passes through. A side card no walk reached gets depth 0
 * without a walk, and is walked only if a later walk reaches it.
 */
function chooseWalkStarts(
  index: ArgumentIndex,
  roots: readonly number[],
  depth: Int32Array,
  walked: Uint8Array,
): number[] {
  const stack = new Int32Array(index.ids.length);
  const starts = [...roots];
  for (const root of roots) {
    if (depth[root]! < 0) depth[root] = 0;
    walkFrom(index, root, walked, stack);
  }
  for (let slot = 0; slot < index.ids.length; slot++) {
    if (walked[slot] || depth[slot]! >= 0) continue;
    const kind = index.kinds[slot]!;
    if (isSideKind(kind)) depth[slot] = 0;
    else {
      starts.push(slot);
      depth[slot] = orphanStartDepth(kind);
      walkFrom(index, slot, walked, stack);
    }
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

/** Longest-path depths over the walked part, in topological order of the edges not set aside. */
function raiseAlongLongestPaths(
  index: ArgumentIndex,
  depth: Int32Array,
  walked: Uint8Array,
  closing: Uint8Array,
): void {
  const { offsets, entries } = index.children;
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

/**
 * The usual case: the roots reach every card that could start a walk of its own, as every other
 * parentless card is a side card with nothing under it. Then depths are plain longest paths from
 * the parentless cards, which the links already hold once no support edge can raise them.
 */
function startsAreRoots(index: ArgumentIndex, parentless: Parentless): boolean {
  const { kinds, links } = index;
  const anyGoal = parentless.goals.length > 0;
  for (const slot of parentless.slots) {
    const root = !anyGoal || kinds[slot] === "goal";
    if (!root && !(isSideKind(kinds[slot]) && links.childCount[slot] === 0)) return false;
  }
  return true;
}

/** Sweeps over the support edges when reading them left depths unsettled. */
const SETTLING_SWEEPS = 3;

/**
 * Raises the links' depths along every support edge until none rises (no sweep at all when each
 * edge came after those into its source); false when they still rise after a few sweeps: a cycle
 * raises them for ever, and a long chain listed bottom-up settles sooner by the walk.
 */
function settleDepths(links: EdgeLinks): boolean {
  if (!links.unsettled) return true;
  const { supportFrom, supportTo, supports, depth } = links;
  for (let sweep = 0; sweep <= SETTLING_SWEEPS; sweep++) {
    let raised = false;
    for (let i = 0; i < supports; i++) {
      const below = depth[supportFrom[i]!]! + 1;
      const to = supportTo[i]!;
      if (depth[to]! < below) {
        depth[to] = below;
        raised = true;
      }
    }
    if (!raised) return true;
  }
  return false;
}

/** Depth per node slot; every slot ends with a depth of 0 or more. */
export function assignDepths(index: ArgumentIndex, roots: readonly number[]): Int32Array {
  const depth = new Int32Array(index.ids.length).fill(-1);
  const walked = new Uint8Array(index.ids.length);
  const starts = chooseWalkStarts(index, roots, depth, walked);
  raiseAlongLongestPaths(index, depth, walked, findCycleClosingEdges(index, starts));
  return depth;
}

export interface RootedDepths {
  roots: number[];
  depth: Int32Array;
}

/** The roots and every slot's depth. */
export function rootsAndDepths(index: ArgumentIndex): RootedDepths {
  const parentless = findParentless(index);
  const roots = rootsAmong(parentless);
  const settled = startsAreRoots(index, parentless) && settleDepths(index.links);
  return { roots, depth: settled ? index.links.depth : assignDepths(index, roots) };
}
