// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { GsnGraph } from "../gsn";
import { computeGsnLayout } from "./computeGsnLayout";
import { countCrossings, drawingCrossings } from "./crossings";
import type { LayoutResult } from "./types";

function graph(nodes: string[], supports: string[]): GsnGraph {
  return {
    schema_version: "0.5",
    graph_id: "tidy",
    revision: 1,
    nodes: nodes.map((entry) => {
      const [id, kind] = entry.split(":") as [string, string];
      return { id, revision: 1, kind, statement: id };
    }),
    edges: supports.map((entry) => {
      const [from, to] = entry.split(">") as [string, string];
      return {
        id: `${from}-${to}`,
        revision: 1,
        kind: "supported_by",
        source: { node_id: from, revision: 1 },
        target: { node_id: to, revision: 1 },
      };
    }),
  };
}

function crossingsOf(result: LayoutResult): number {
  const at = new Map(result.nodes.map((n) => [n.id, n.position]));
  return drawingCrossings(
    result.edges
      .filter((e) => e.data.kind === "supported_by")
      .map((e) => [at.get(e.source)!, at.get(e.target)!] as const),
  );
}

/** A tree of goals and evidence whose nodes come in a shuffled order. */
function shuffledTree(count: number, seed: number): GsnGraph {
  let state = seed;
  const next = () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
  const nodes = Array.from(
    { length: count },
    (_, i) => `N${i}:${i === 0 ? "goal" : i % 3 === 0 ? "solution" : "goal"}`,
  );
  const supports = nodes.slice(1).map((_, k) => `N${Math.floor(next() * (k + 1))}>N${k + 1}`);
  for (let i = nodes.length - 1; i > 0; i--) {
    const j = Math.floor(next() * (i + 1));
    [nodes[i], nodes[j]] = [nodes[j]!, nodes[i]!];
  }
  return graph(
    nodes,
    supports.filter((s) => !s.startsWith(`N${nodes.length}`)),
  );
}

describe("countCrossings", () => {
  it.each([
    ["no segments", [], 0],
    [
      "parallel segments",
      [
        [0, 0],
        [1, 1],
      ],
      0,
    ],
    [
      "one swap",
      [
        [0, 1],
        [1, 0],
      ],
      1,
    ],
    [
      "a shared upper end",
      [
        [0, 0],
        [0, 1],
      ],
      0,
    ],
    [
      "a shared lower end",
      [
        [0, 1],
        [1, 1],
      ],
      0,
    ],
    [
      "three fully reversed",
      [
        [0, 2],
        [1, 1],
        [2, 0],
      ],
      3,
    ],
    [
      "order of the input does not matter",
      [
        [2, 0],
        [0, 2],
        [1, 1],
      ],
      3,
    ],
    [
      "one long segment over three",
      [
        [0, 3],
        [1, 0],
        [2, 1],
        [3, 2],
      ],
      3,
    ],
  ] as const)("%s", (_case, segments, expected) => {
    expect(countCrossings(segments)).toBe(expected);
  });

  it("counts only edges that join the same two rows", () => {
    const p = (x: number, y: number) => ({ x, y });
    expect(
      drawingCrossings([
        [p(0, 0), p(10, 1)],
        [p(10, 0), p(0, 1)],
        [p(0, 1), p(10, 2)],
        [p(10, 0), p(0, 2)],
      ]),
    ).toBe(1);
  });
});

describe("Tidy layout", () => {
  const crossed = graph(
    ["G:goal", "S1:strategy", "S2:strategy", "S3:strategy", "E3:solution", "E1:solution", "E2:solution"],
    ["G>S1", "G>S2", "G>S3", "S1>E1", "S2>E2", "S3>E3"],
  );

  it("untangles a row whose nodes came in the wrong order, on the same rows and pitch", () => {
    const plain = computeGsnLayout(crossed);
    const tidy = computeGsnLayout(crossed, null, undefined, null, undefined, { tidy: true });
    expect(crossingsOf(plain)).toBe(2);
    expect(crossingsOf(tidy)).toBe(0);
    const slots = (result: LayoutResult) => result.nodes.map((n) => `${n.position.x},${n.position.y}`).sort();
    expect(slots(tidy)).toEqual(slots(plain));
  });

  it("leaves an argument without crossings exactly as node order places it", () => {
    const ordered = graph(
      ["G:goal", "S1:strategy", "S2:strategy", "E1:solution", "E2:solution"],
      ["G>S1", "G>S2", "S1>E1", "S2>E2"],
    );
    expect(
      computeGsnLayout(ordered, null, undefined, null, undefined, { tidy: true }).nodes.map(
        (n) => n.position,
      ),
    ).toEqual(computeGsnLayout(ordered).nodes.map((n) => n.position));
  });

  it.each([500, 3000])("cuts the crossings of a shuffled tree of %i nodes to a tenth or less", (count) => {
    const shuffled = shuffledTree(count, count);
    const plain = crossingsOf(computeGsnLayout(shuffled));
    const tidy = crossingsOf(computeGsnLayout(shuffled, null, undefined, null, undefined, { tidy: true }));
    expect(plain).toBeGreaterThan(count);
    expect(tidy).toBeLessThan(plain / 10);
  });
});
