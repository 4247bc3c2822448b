// Checks the packed longest-path depths against the plain recursive walk on random acyclic
// arguments, where the walk is known to end.
import { describe, expect, it } from "vitest";
import type { GsnEdge, GsnNode } from "../gsn";
import { buildArgumentIndex, findRoots } from "./adjacency";
import { isSideKind } from "./constants";
import { assignDepths, rootsAndDepths } from "./depth";

function walkDepths(nodes: GsnNode[], edges: GsnEdge[]): Map<string, number> {
  const children = new Map<string, string[]>(nodes.map((n) => [n.id, []]));
  const hasParent = new Set<string>();
  for (const e of edges) {
    if (e.kind !== "supported_by") continue;
    children.get(e.source.node_id)!.push(e.target.node_id);
    hasParent.add(e.target.node_id);
  }
  const depth = new Map<string, number>();
  const visited = new Set<string>();
  const walk = (id: string, d: number) => {
    if ((depth.get(id) ?? -1) < d) depth.set(id, d);
    if (visited.has(`${id}@${d}`)) return;
    visited.add(`${id}@${d}`);
    for (const child of children.get(id)!) walk(child, d + 1);
  };
  const parentless = nodes.filter((n) => !hasParent.has(n.id));
  const goals = parentless.filter((n) => n.kind === "goal");
  for (const root of goals.length > 0 ? goals : parentless) walk(root.id, 0);
  for (const node of nodes) {
    if (depth.has(node.id)) continue;
    if (isSideKind(node.kind)) depth.set(node.id, 0);
    else walk(node.id, node.kind === "goal" ? 0 : node.kind === "solution" ? 3 : 1);
  }
  return depth;
}

function randomArgument(seed: number): { nodes: GsnNode[]; edges: GsnEdge[] } {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
  const kinds = ["goal", "goal", "strategy", "solution", "context", "assumption", "hazard"];
  const count = 3 + Math.floor(next() * 10);
  const ids = Array.from({ length: count }, (_, i) => `N${i}`);
  const edges: GsnEdge[] = [];
  // Edges only from a lower to a higher id keep the graph acyclic.
  for (let i = 0; i < count; i++) {
    for (let j = i + 1; j < count; j++) {
      if (next() > 0.25) continue;
      edges.push({
        id: `e${edges.length}`,
        kind: next() < 0.8 ? "supported_by" : "in_context_of",
        source: { node_id: ids[i]!, revision: 1 },
        target: { node_id: ids[j]!, revision: 1 },
      });
    }
  }
  // Node order is shuffled: it decides the order in which unreached nodes start their walks.
  const order = [...ids].sort(() => next() - 0.5);
  const nodes = order.map((id) => ({
    id,
    revision: 1,
    kind: kinds[Math.floor(next() * kinds.length)]!,
    statement: id,
  }));
  return { nodes, edges };
}

describe("assignDepths", () => {
  it("matches the recursive walk on random acyclic arguments", () => {
    for (let seed = 1; seed <= 300; seed++) {
      const { nodes, edges } = randomArgument(seed);
      const index = buildArgumentIndex(nodes, edges);
      const depth = assignDepths(index, findRoots(index));
      const actual = Object.fromEntries(index.ids.map((id, slot) => [id, depth[slot]]));
      expect(actual, `seed ${seed}`).toEqual(Object.fromEntries(walkDepths(nodes, edges)));
    }
  });
});

/** Every node below the first hangs under an earlier one, as in a finished argument. */
function rootedArgument(seed: number): { nodes: GsnNode[]; edges: GsnEdge[] } {
  const { nodes, edges } = randomArgument(seed);
  const ids = nodes.map((n) => n.id).sort((a, b) => Number(a.slice(1)) - Number(b.slice(1)));
  const supported = new Set(edges.filter((e) => e.kind === "supported_by").map((e) => e.target.node_id));
  ids.slice(1).forEach((id, i) => {
    if (supported.has(id) || nodes.find((n) => n.id === id)!.kind === "context") return;
    const parent = ids[Math.floor(i / 2)]!;
    edges.push({
      id: `r${i}`,
      kind: "supported_by",
      source: { node_id: parent, revision: 1 },
      target: { node_id: id, revision: 1 },
    });
  });
  return { nodes, edges };
}

describe("rootsAndDepths", () => {
  it("agrees with the recursive walk whether or not the roots reach every card", () => {
    for (let seed = 1; seed <= 300; seed++) {
      for (const { nodes, edges } of [randomArgument(seed), rootedArgument(seed)]) {
        const index = buildArgumentIndex(nodes, edges);
        const { roots, depth } = rootsAndDepths(index);
        expect(roots, `seed ${seed}`).toEqual(findRoots(index));
        const actual = Object.fromEntries(index.ids.map((id, slot) => [id, depth[slot]]));
        expect(actual, `seed ${seed}`).toEqual(Object.fromEntries(walkDepths(nodes, edges)));
      }
    }
  });
});

/** A goal over a chain of `length` cards, its edges listed in `order`. */
function chain(length: number, order: "top-down" | "bottom-up"): { nodes: GsnNode[]; edges: GsnEdge[] } {
  const ids = Array.from({ length: length + 1 }, (_, i) => `C${i}`);
  const nodes = ids.map((id, i) => ({ id, revision: 1, kind: i % 2 ? "strategy" : "goal", statement: id }));
  const edges: GsnEdge[] = ids.slice(1).map((id, i) => ({
    id: `c${i}`,
    kind: "supported_by",
    source: { node_id: ids[i]!, revision: 1 },
    target: { node_id: id, revision: 1 },
  }));
  // A shortcut from the goal to the last card, read before the chain rises to it.
  edges.unshift({
    id: "short",
    kind: "supported_by",
    source: { node_id: ids[0]!, revision: 1 },
    target: { node_id: ids[length]!, revision: 1 },
  });
  return { nodes, edges: order === "top-down" ? edges : edges.reverse() };
}

describe("depths read from edges in any order", () => {
  it.each([
    [2, "bottom-up"],
    [3, "bottom-up"],
    [12, "bottom-up"],
    [12, "top-down"],
  ] as const)("a chain of %i listed %s gets its longest paths", (length, order) => {
    const { nodes, edges } = chain(length, order);
    const index = buildArgumentIndex(nodes, edges);
    const { depth } = rootsAndDepths(index);
    expect(Array.from(depth)).toEqual(nodes.map((_, i) => i));
  });

  it("a support cycle below the root leaves the depths to the walk, which sets the cycle aside", () => {
    const { nodes, edges } = chain(4, "top-down");
    const back = { node_id: "C4", revision: 1 };
    edges.push({ id: "back", kind: "supported_by", source: back, target: { node_id: "C2", revision: 1 } });
    const index = buildArgumentIndex(nodes, edges);
    const { roots, depth } = rootsAndDepths(index);
    expect(roots.map((slot) => index.ids[slot])).toEqual(["C0"]);
    expect(Array.from(depth)).toEqual(Array.from(assignDepths(buildArgumentIndex(nodes, edges), roots)));
    expect(Math.max(...depth)).toBeLessThan(nodes.length);
  });
});
