// @vitest-environment node
import { describe, expect, it } from "vitest";
import { locationText, summarizeDetailList } from "./detail-list";

const missingSource = (i: number) => ({ msg: "edge source names no node", loc: ["body", "graph", "edges", i, "source"] });

describe("engine validation list as one line", () => {
  it.each<[unknown, string]>([
    [["body", "graph", "edges", 3, "source"], "edges[3].source"],
    [["body", "graph", "nodes", 0, "uncertain_value", "interval", "lower"], "nodes[0].uncertain_value.interval.lower"],
    [["body", "expected_revision"], "expected_revision"],
    [["body", "graph"], "graph"],
    [["query", "limit"], "query.limit"],
    ["graph.nodes", "graph.nodes"],
    [["body"], ""],
    [null, ""],
  ])("location %j → %s", (loc, text) => {
    expect(locationText(loc)).toBe(text);
  });

  it("names each distinct message once, with its first places and how many more", () => {
    const odd = [3, 7, ...Array.from({ length: 41 }, (_, i) => 10 + i)];
    const detail = [
      ...odd.map(missingSource),
      { msg: "unknown node kind", loc: ["body", "graph", "nodes", 2, "kind"] },
      ...Array.from({ length: 6 }, () => ({ msg: "unknown node kind", loc: ["body", "graph", "nodes", 4, "kind"] })),
    ];
    expect(detail).toHaveLength(50);
    expect(summarizeDetailList(detail)).toBe(
      "edge source names no node (edges[3].source, edges[7].source, … and 41 more); unknown node kind (nodes[2].kind, nodes[4].kind)",
    );
  });

  it.each<[unknown[], string]>([
    [[missingSource(1), missingSource(2), missingSource(3)], "edge source names no node (edges[1].source, edges[2].source, edges[3].source)"],
    [[missingSource(1), missingSource(2), missingSource(3), missingSource(4)], "edge source names no node (edges[1].source, edges[2].source, … and 2 more)"],
    [[{ msg: "bad body" }, { msg: "bad body", loc: ["body"] }], "bad body"],
    [[{ loc: ["body", "graph"] }, { loc: ["body", "graph"] }, 7], '{"loc":["body","graph"]}; 7'],
  ])("%j → %s", (detail, text) => {
    expect(summarizeDetailList(detail)).toBe(text);
  });
});
