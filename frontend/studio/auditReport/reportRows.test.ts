import { describe, expect, it } from "vitest";
import { OPENPILOT_AEB_TEMPLATE, type GsnNode } from "../../model";
import { marginText, reportRows, statusTone } from "./reportRows";

const node = (id: string, kind: string, interval?: [string, string], status?: string): GsnNode =>
  ({
    id,
    revision: 1,
    kind,
    statement: `${id} statement`,
    uncertain_value:
      interval === undefined
        ? undefined
        : { interval: { lower: interval[0], upper: interval[1] }, credal_set: [], proof_status: status },
  }) as GsnNode;

describe("report rows", () => {
  it("lists goals then solutions in node order and leaves out everything else", () => {
    const rows = reportRows({
      nodes: [
        node("Sn-1", "solution", ["9/10", "1"], "PROVEN"),
        node("G-1", "goal"),
        node("S-1", "strategy"),
        node("C-1", "context"),
        node("G-2", "goal", ["1/2", "3/4"], "UNPROVEN"),
      ],
    });
    expect(rows).toEqual([
      { id: "G-1", kindKey: "node.goal", statement: "G-1 statement", tolerance: "—", status: null },
      {
        id: "G-2",
        kindKey: "node.goal",
        statement: "G-2 statement",
        tolerance: "[1/2, 3/4]",
        status: "UNPROVEN",
      },
      {
        id: "Sn-1",
        kindKey: "audit.solution",
        statement: "Sn-1 statement",
        tolerance: "[9/10, 1]",
        status: "PROVEN",
      },
    ]);
  });

  it("a graph without goals and solutions has no rows", () => {
    expect(reportRows({ nodes: [node("S-1", "strategy"), node("C-1", "context")] })).toEqual([]);
  });

  it("covers every goal and solution of a reference project", () => {
    const graph = OPENPILOT_AEB_TEMPLATE.graph;
    const expected = graph.nodes.filter((n) => n.kind === "goal" || n.kind === "solution").length;
    expect(reportRows(graph)).toHaveLength(expected);
  });
});

describe("margin and status", () => {
  it.each([
    [0, "+0"],
    [2.45, "+2.45"],
    [4.3, "+4.3"],
    [-15, "-15"],
    [-0.5, "-0.5"],
  ])("margin %d reads %s", (margin, text) => {
    expect(marginText(margin)).toBe(text);
  });

  it.each([
    ["PROVEN", "proven"],
    ["UNPROVEN", "unproven"],
    ["PARTIAL", "other"],
    [null, "other"],
  ] as const)("status %s is shown %s", (status, tone) => {
    expect(statusTone(status)).toBe(tone);
  });
});
