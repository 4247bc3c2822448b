import { describe, expect, it, vi } from "vitest";
import type { GsnEdge, GsnGraph, GsnNode } from "../gsn";
import { AEB_SAFETY_CASE_TEMPLATE, PUMP_REVIEW_TEMPLATE } from "../templates";
import { computeGsnLayout } from "./computeGsnLayout";
import { ROW_PITCH, TOP_MARGIN } from "./constants";
import { getStudioVisualStatus } from "./visualStatus";
import type { LayoutResult } from "./types";

// Graph shorthand: "A:goal" nodes and "A>B" (supported_by) / "A~B" (in_context_of) edges.
function graph(nodes: string[], edges: string[] = []): GsnGraph {
  return {
    schema_version: "0.5",
    graph_id: "test",
    revision: 1,
    nodes: nodes.map((entry): GsnNode => {
      const [id, kind] = entry.split(":") as [string, string];
      return { id, revision: 1, kind, statement: id };
    }),
    edges: edges.map((entry): GsnEdge => {
      const context = entry.includes("~");
      const [from, to] = entry.split(context ? "~" : ">") as [string, string];
      return {
        id: `${from}-${to}`,
        revision: 1,
        kind: context ? "in_context_of" : "supported_by",
        source: { node_id: from, revision: 1 },
        target: { node_id: to, revision: 1 },
      };
    }),
  };
}

const positionsOf = (result: LayoutResult) =>
  Object.fromEntries(result.nodes.map((n) => [n.id, [n.position.x, n.position.y]]));
const flagged = (result: LayoutResult, flag: "isFocused" | "isDimmed" | "isSelected" | "isRoot") =>
  result.nodes.filter((n) => n.data[flag]).map((n) => n.id);
const rowY = (depth: number) => ROW_PITCH * depth + TOP_MARGIN;

describe("computeGsnLayout placement", () => {
  it("marks the two root claims of the pump review and reads each status from the model", () => {
    const result = computeGsnLayout(PUMP_REVIEW_TEMPLATE.graph);
    expect(result.rootClaims).toEqual(["G", "U"]);
    expect(flagged(result, "isRoot")).toEqual(["G", "U"]);
    expect(result.nodes.map((n) => [n.id, n.type, n.data.status, n.data.isClaim])).toEqual([
      ["G", "gsnStudio", "UNKNOWN", true],
      ["S", "gsnStudio", "UNKNOWN", false],
      ["G1", "gsnStudio", "UNKNOWN", true],
      ["G2", "gsnStudio", "UNKNOWN", true],
      ["E", "gsnStudio", "PARTIAL", false],
      ["U", "gsnStudio", "UNKNOWN", true],
    ]);
    expect(result.nodes[4]!.data.model).toBe(PUMP_REVIEW_TEMPLATE.graph.nodes[4]);
  });

  it.each([
    [
      "a parentless strategy is the root when there is no goal",
      ["S:strategy", "E:solution"],
      ["S>E"],
      { S: 0, E: 1 },
      ["S"],
    ],
    [
      "the deeper of two paths wins",
      ["G:goal", "S:strategy", "G2:goal", "E:solution"],
      ["G>S", "S>G2", "G2>E", "S>E"],
      { E: 3, G2: 2 },
      ["G"],
    ],
    [
      "orphans start in their kind band",
      ["G:goal", "Sn:solution", "St:strategy", "X:widget", "G9:goal"],
      ["G9>G"],
      { Sn: 3, St: 1, X: 1, G9: 0, G: 1 },
      ["G9"],
    ],
    [
      "a later orphan walk deepens cards already placed",
      ["G:goal", "A:goal", "St:strategy"],
      ["G>A", "St>A"],
      { G: 0, A: 2, St: 1 },
      ["G"],
    ],
    [
      "an orphan strategy walk carries its children along",
      ["G:goal", "St:strategy", "Sub:goal"],
      ["St>Sub"],
      { G: 0, St: 1, Sub: 2 },
      ["G"],
    ],
  ])("%s", (_case, nodes, edges, depths, roots) => {
    const result = computeGsnLayout(graph(nodes, edges));
    expect(result.rootClaims).toEqual(roots);
    for (const [id, depth] of Object.entries(depths)) {
      expect(result.nodes.find((n) => n.id === id)!.position.y, id).toBe(rowY(depth));
    }
  });

  it("ignores edges to unknown nodes for placement but still returns them styled", () => {
    const plain = computeGsnLayout(graph(["G:goal", "E:solution"], ["G>E"]));
    const dangling = graph(["G:goal", "E:solution"], ["G>E", "G>Ghost", "Ghost>E", "E~Nowhere"]);
    const result = computeGsnLayout(dangling);
    expect(positionsOf(result)).toEqual(positionsOf(plain));
    expect(result.edges.map((e) => [e.id, e.source, e.target, e.style.stroke])).toEqual([
      ["G-E", "G", "E", "#71717A"],
      ["G-Ghost", "G", "Ghost", "#71717A"],
      ["Ghost-E", "Ghost", "E", "#71717A"],
      ["E-Nowhere", "E", "Nowhere", "#71717A"],
    ]);
  });
});

describe("computeGsnLayout on support cycles", () => {
  it("ends on a three-node cycle and leaves the acyclic part at its usual depths", () => {
    const cyclic = graph(
      ["R:goal", "A:goal", "B:strategy", "C:goal", "X:strategy", "Y:solution", "D:solution"],
      ["R>A", "A>B", "B>C", "C>A", "R>X", "X>Y", "C>D"],
    );
    const result = computeGsnLayout(cyclic);
    const y = Object.fromEntries(result.nodes.map((n) => [n.id, n.position.y]));
    expect([y.R, y.X, y.Y]).toEqual([rowY(0), rowY(1), rowY(2)]);
    expect([y.A, y.B, y.C]).toEqual([rowY(1), rowY(2), rowY(3)]);
    expect(y.D).toBe(rowY(4));
    expect(result.rootClaims).toEqual(["R"]);
  });

  it.each([
    ["a goal supporting itself", ["G:goal"], ["G>G"]],
    ["a cycle with no root at all", ["A:goal", "B:goal", "C:goal"], ["A>B", "B>C", "C>A"]],
    [
      "two cycles sharing a node",
      ["R:goal", "A:goal", "B:goal", "C:goal"],
      ["R>A", "A>B", "B>A", "A>C", "C>A"],
    ],
  ])("gives every card of %s a finite position", (_case, nodes, edges) => {
    const result = computeGsnLayout(graph(nodes, edges), new Set(), () => {}, nodes[0]!.split(":")[0]!);
    for (const node of result.nodes) {
      expect(Number.isFinite(node.position.x) && Number.isFinite(node.position.y)).toBe(true);
      expect(node.position.y).toBeLessThanOrEqual(rowY(nodes.length));
    }
  });
});

describe("computeGsnLayout focus and selection", () => {
  const aeb = AEB_SAFETY_CASE_TEMPLATE.graph;

  it("focuses nothing and keeps default edge styles without a focus id", () => {
    for (const focus of [null, ""]) {
      const result = computeGsnLayout(aeb, new Set(), () => {}, focus);
      expect(flagged(result, "isFocused")).toEqual([]);
      expect(flagged(result, "isDimmed")).toEqual([]);
      expect(flagged(result, "isSelected")).toEqual([]);
      expect(
        new Set(result.edges.map((e) => `${e.style.stroke} ${e.style.strokeWidth} ${e.style.opacity}`)),
      ).toEqual(new Set(["#71717A 2 1"]));
    }
  });

  it("focuses a selected goal with its ancestors and descendants, not its siblings", () => {
    const result = computeGsnLayout(aeb, new Set(), () => {}, "G2");
    expect(flagged(result, "isFocused")).toEqual(["G1", "S1", "G2", "Sn1", "Sn2"]);
    expect(flagged(result, "isDimmed")).toEqual(["G3", "Sn3", "C1"]);
    expect(flagged(result, "isSelected")).toEqual(["G2"]);
    const focusedEdges = result.edges.filter((e) => e.style.stroke === "#A1A1AA").map((e) => e.id);
    expect(focusedEdges).toEqual(["G1-S1", "S1-G2", "G2-Sn1", "G2-Sn2"]);
    const dimmed = result.edges.find((e) => e.id === "G3-Sn1")!;
    expect(dimmed.style).toMatchObject({ stroke: "#52525C", strokeWidth: 1.5, opacity: 0.15 });
    expect(dimmed.style.filter).toBeUndefined();
  });

  it("focuses a selected context's owner and the owner's ancestors but not the owner's other children", () => {
    const result = computeGsnLayout(
      graph(["R:goal", "G:goal", "C:context", "E:solution"], ["R>G", "G~C", "G>E"]),
      new Set(),
      () => {},
      "C",
    );
    expect(flagged(result, "isFocused")).toEqual(["R", "G", "C"]);
    expect(flagged(result, "isDimmed")).toEqual(["E"]);
  });

  it("dims every card when the focus id names no node", () => {
    const result = computeGsnLayout(aeb, new Set(), () => {}, "missing");
    expect(flagged(result, "isDimmed")).toHaveLength(aeb.nodes.length);
    expect(flagged(result, "isFocused")).toEqual([]);
  });

  it("follows edges with unknown ends when collecting the chain", () => {
    const result = computeGsnLayout(
      graph(["G:goal", "E:solution"], ["G>Ghost", "Ghost>E"]),
      new Set(),
      () => {},
      "Ghost",
    );
    expect(flagged(result, "isFocused")).toEqual(["G", "E"]);
  });

  it("passes the select callback and gap flags through to every card", () => {
    const onSelect = vi.fn();
    const result = computeGsnLayout(aeb, new Set(["G3"]), onSelect);
    result.nodes.forEach((n) => expect(n.data.onSelect).toBe(onSelect));
    const gap = result.nodes.find((n) => n.id === "G3")!;
    expect(gap.data).toMatchObject({ hasGap: true, gapReason: "Kanıtsız hedef veya bağlantısız iddia" });
    expect(result.nodes.find((n) => n.id === "G2")!.data).not.toHaveProperty("gapReason");
    expect(computeGsnLayout(aeb, ["G3"]).nodes.find((n) => n.id === "G3")!.data.hasGap).toBe(true);
  });
});

describe("computeGsnLayout edges and contract overlay", () => {
  const pair = graph(["G:goal", "E:solution", "C:context"], ["G>E", "G~C"]);

  it("connects support edges bottom to top and context edges right to left, dashing context edges", () => {
    const [support, context] = computeGsnLayout(pair).edges;
    expect(support).toMatchObject({
      sourceHandle: "bottom",
      targetHandle: "top",
      animated: false,
      data: { kind: "supported_by" },
    });
    expect(support!.style.strokeDasharray).toBeUndefined();
    expect(context).toMatchObject({
      sourceHandle: "right-out",
      targetHandle: "left",
      data: { kind: "in_context_of" },
    });
    expect(context!.style.strokeDasharray).toBe("4 4");
    expect(support!.label).toBeUndefined();
  });

  it("matches a mismatch stored only under the target-source arrow key", () => {
    const [edge] = computeGsnLayout(pair, new Set(), () => {}, null, {
      "E->G": { status: "mismatch", label: "speed ✕" },
    }).edges;
    expect(edge).toMatchObject({
      animated: true,
      label: "speed ✕",
      labelStyle: { fill: "#FCA5A5", fontWeight: 700, fontSize: 10 },
      labelBgStyle: { fill: "#0B0F19", fillOpacity: 0.95, stroke: "#EF4444", strokeWidth: 1.5 },
      labelBgPadding: [6, 4],
      labelBgBorderRadius: 6,
      style: {
        stroke: "#EF4444",
        strokeWidth: 3.5,
        opacity: 1,
        strokeDasharray: "5 5",
        filter: "drop-shadow(0 0 8px rgba(239,68,68,0.75))",
      },
      data: { kind: "supported_by", contractStatus: "mismatch" },
    });
  });

  it("prefers the edge id over arrow keys, and contract styles over focus", () => {
    const overlay = new Map([
      ["G~C", { status: "mismatch", label: "no" }],
      ["G-C", { status: "compatible", label: "ok" }],
      ["G->E", { status: "mismatch", label: "arrow" }],
      ["E->G", { status: "compatible", label: "reverse" }],
    ]);
    const [support, context] = computeGsnLayout(pair, new Set(), () => {}, "C", overlay).edges;
    expect(support).toMatchObject({
      label: "arrow",
      data: { contractStatus: "mismatch" },
      style: { stroke: "#EF4444" },
    });
    expect(context).toMatchObject({
      label: "ok",
      animated: false,
      labelStyle: { fill: "#D4D4D8" },
      labelBgStyle: { stroke: "#71717A" },
      style: {
        stroke: "#71717A",
        strokeWidth: 3,
        strokeDasharray: "4 4",
        filter: "drop-shadow(0 0 6px rgba(161,161,170,0.55))",
      },
    });
  });

  it("does not take inherited object members for overlay entries", () => {
    const odd = graph(["constructor:goal", "toString:solution"], ["constructor>toString"]);
    odd.edges[0]!.id = "__proto__";
    const [edge] = computeGsnLayout(odd, new Set(), () => {}, null, {}).edges;
    expect(edge!.label).toBeUndefined();
    expect(edge!.data.contractStatus).toBeUndefined();
  });
});

describe("computeGsnLayout on malformed records", () => {
  const node = (id: unknown, kind: unknown = "goal") => ({ id, revision: 1, kind, statement: "" });
  const cases: [string, unknown, number, number][] = [
    ["no graph", undefined, 0, 0],
    ["null graph", null, 0, 0],
    ["no node list", { edges: [] }, 0, 0],
    ["nodes not a list", { nodes: "G", edges: [] }, 0, 0],
    ["no edge list", { nodes: [node("G")] }, 1, 0],
    ["null entries", { nodes: [null, node("G"), 7], edges: [null, "x"] }, 1, 0],
    [
      "edge without ends",
      {
        nodes: [node("G")],
        edges: [
          { id: "e", kind: "supported_by" },
          { id: "f", kind: "supported_by", source: null, target: 5 },
        ],
      },
      1,
      2,
    ],
    [
      "unknown kinds",
      {
        nodes: [node("A", "hazard"), node("B", 42)],
        edges: [{ id: "e", kind: "refutes", source: { node_id: "A" }, target: { node_id: "B" } }],
      },
      2,
      1,
    ],
    [
      "duplicate ids",
      {
        nodes: [node("G"), node("G"), node("G", "context")],
        edges: [{ id: "e", kind: "supported_by", source: { node_id: "G" }, target: { node_id: "G" } }],
      },
      3,
      1,
    ],
    [
      "uncertain value without status",
      { nodes: [{ ...node("E", "solution"), uncertain_value: {} }], edges: [] },
      1,
      0,
    ],
  ];

  it.each(cases)("lays out %s without throwing", (_case, input, nodeCount, edgeCount) => {
    const result = computeGsnLayout(input as GsnGraph, new Set(), () => {}, "G");
    expect([result.nodes.length, result.edges.length]).toEqual([nodeCount, edgeCount]);
    for (const n of result.nodes) expect(Number.isFinite(n.position.x + n.position.y)).toBe(true);
  });

  it("gives duplicate ids separate cards rather than stacking them", () => {
    const result = computeGsnLayout(graph(["G:goal", "G:goal"]));
    expect(result.nodes.map((n) => n.position.x)).toEqual([80, 390]);
    expect(result.rootClaims).toEqual(["G"]);
  });
});

describe("getStudioVisualStatus", () => {
  it.each([
    [{ hasGap: true, status: "PROVEN" }, "GAP"],
    [{ hasGap: false, status: "PROVEN" }, "PROVEN"],
    [{ hasGap: false, status: "UNKNOWN" }, "UNKNOWN"],
    [{ hasGap: false, status: "VIOLATED" }, "VIOLATED"],
  ])("%o shows %s", (data, expected) => {
    expect(getStudioVisualStatus(data)).toBe(expected);
  });
});
