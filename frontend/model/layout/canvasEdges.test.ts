// The look of each canvas edge by kind and focus, where the look is picked from a few made once
// per layout rather than worked out per edge.
import { describe, expect, it } from "vitest";
import type { GsnEdge, GsnNode } from "../gsn";
import { computeGsnLayout } from "./computeGsnLayout";

const nodes: GsnNode[] = ["R:goal", "G:goal", "C:context", "E:solution", "X:goal", "Y:context"].map(
  (entry) => {
    const [id, kind] = entry.split(":") as [string, string];
    return { id, revision: 1, kind, statement: id };
  },
);

function edge(id: string, kind: string, from: string, to: string): GsnEdge {
  return { id, kind, source: { node_id: from, revision: 1 }, target: { node_id: to, revision: 1 } };
}

// G is selected: R-G, G-C and G-E lie on its chain; X-Y and X-E do not.
const edges = [
  edge("R-G", "supported_by", "R", "G"),
  edge("G-C", "in_context_of", "G", "C"),
  edge("G-E", "supported_by", "G", "E"),
  edge("X-Y", "in_context_of", "X", "Y"),
  edge("X-E", "challenges", "X", "E"),
];

type Look = [stroke: string, width: number, opacity: number, dash: string | undefined, handles: string];

describe("canvas edge looks", () => {
  it.each<[string, string | null, Record<string, Look>]>([
    [
      "no selection",
      null,
      {
        "R-G": ["#71717A", 2, 1, undefined, "bottom>top"],
        "G-C": ["#71717A", 2, 1, "4 4", "right-out>left"],
        "X-Y": ["#71717A", 2, 1, "4 4", "right-out>left"],
        "X-E": ["#71717A", 2, 1, undefined, "bottom>top"],
      },
    ],
    [
      "G selected",
      "G",
      {
        "R-G": ["#A1A1AA", 3.5, 1, undefined, "bottom>top"],
        "G-C": ["#A1A1AA", 3.5, 1, "4 4", "right-out>left"],
        "X-Y": ["#52525C", 1.5, 0.15, "4 4", "right-out>left"],
        "X-E": ["#52525C", 1.5, 0.15, undefined, "bottom>top"],
      },
    ],
  ])("with %s, each edge takes the look of its kind and focus", (_case, focusId, expected) => {
    const result = computeGsnLayout({ nodes, edges }, new Set(), () => {}, focusId);
    const looks = Object.fromEntries(
      result.edges
        .filter((e) => e.id in expected)
        .map((e) => [
          e.id,
          [
            e.style.stroke,
            e.style.strokeWidth,
            e.style.opacity,
            e.style.strokeDasharray,
            `${e.sourceHandle}>${e.targetHandle}`,
          ],
        ]),
    );
    expect(looks).toEqual(expected);
  });

  it("shares data between edges of the usual kinds and gives another kind its own", () => {
    const [first, second] = [computeGsnLayout({ nodes, edges }), computeGsnLayout({ nodes, edges })];
    const byId = (result: typeof first, id: string) => result.edges.find((e) => e.id === id)!;
    expect(byId(first, "R-G").data).toBe(byId(second, "G-E").data);
    expect(byId(first, "G-C").data).toEqual({ kind: "in_context_of" });
    expect(byId(first, "X-E").data).toEqual({ kind: "challenges" });
    expect(byId(first, "X-E").data).not.toBe(byId(second, "X-E").data);
    expect(first.edges.every((e) => e.animated === false)).toBe(true);
  });
});
