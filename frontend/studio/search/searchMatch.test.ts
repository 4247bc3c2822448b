import { describe, expect, it } from "vitest";
import {
  buildSearchIndex,
  matchIndex,
  queryIndex,
  refreshSearchIndex,
  searchFilterCounts,
  searchNodes,
} from "./searchIndex";
import { isSearchOpenKey, moveHighlight, searchStatusChip, type SearchableNode } from "./searchMatch";

const n = (id: string, kind: string, statement: string, status?: string, hasGap = false): SearchableNode => ({
  id,
  data: { model: { id, kind, statement }, status, hasGap },
});

const nodes = [
  n("G-OP-001", "goal", "Vehicle stops before the obstacle", "PROVEN"),
  n("G-OP-002", "goal", "Sensor fusion is synchronised", "UNPROVEN"),
  n("Sn-RADAR", "solution", "Radar dataset", "PARTIAL", true),
  n("C-GAP-NOTE", "context", "Operating domain", undefined),
  n("S-OP-001", "strategy", "Argue over the gap in coverage", "UNKNOWN"),
];
const ids = (list: SearchableNode[]) => list.map((x) => x.id);

describe("search matching", () => {
  it.each([
    ["", "all", ["G-OP-001", "G-OP-002", "Sn-RADAR", "C-GAP-NOTE", "S-OP-001"]],
    // gap nodes through "gap unconnected", plus any id or statement containing "gap"
    ["gap", "all", ["Sn-RADAR", "C-GAP-NOTE", "S-OP-001"]],
    ["unconnected", "all", ["Sn-RADAR"]],
    // "unproven" contains "proven"
    ["proven", "all", ["G-OP-001", "G-OP-002"]],
    ["  RADAR ", "all", ["Sn-RADAR"]],
    ["strategy", "all", ["S-OP-001"]],
    ["", "gaps", ["Sn-RADAR"]],
    ["", "goals", ["G-OP-001", "G-OP-002"]],
    ["fusion", "goals", ["G-OP-002"]],
    ["", "solutions", ["Sn-RADAR"]],
    ["vehicle", "solutions", []],
  ] as const)("query %j with filter %s lists %j", (query, filter, expected) => {
    expect(ids(searchNodes(nodes, query, filter))).toEqual(expected);
  });

  it("counts every filter over all nodes, independent of the query", () => {
    expect(searchFilterCounts(nodes)).toEqual({ all: 5, gaps: 1, goals: 2, solutions: 1 });
    expect(searchFilterCounts([])).toEqual({ all: 0, gaps: 0, goals: 0, solutions: 0 });
  });

  it("tolerates nodes without statement or kind", () => {
    const bare: SearchableNode = { id: "X", data: { model: { id: "X" } } };
    expect(ids(searchNodes([bare], "x", "all"))).toEqual(["X"]);
    expect(ids(searchNodes([bare], "goal", "all"))).toEqual([]);
  });
});

describe("search index refresh", () => {
  const index = buildSearchIndex(nodes);

  it("keeps the prepared texts for a new list of the same argument and hands out the new records", () => {
    const reselected = nodes.map((node) => ({ ...node, data: { ...node.data, isSelected: true } }));
    const refreshed = refreshSearchIndex(index, reselected);
    expect(refreshed.texts).toBe(index.texts);
    expect(queryIndex(refreshed, "radar", "all")[0]).toBe(reselected[2]);
  });

  it.each([
    [
      "a status",
      (list: SearchableNode[]) => [
        ...list.slice(0, 4),
        n("S-OP-001", "strategy", "Argue over the gap in coverage", "PROVEN"),
      ],
    ],
    [
      "a gap",
      (list: SearchableNode[]) => [
        n("G-OP-001", "goal", "Vehicle stops before the obstacle", "PROVEN", true),
        ...list.slice(1),
      ],
    ],
    [
      "a statement",
      (list: SearchableNode[]) => [n("G-OP-001", "goal", "Vehicle yields", "PROVEN"), ...list.slice(1)],
    ],
    ["the node count", (list: SearchableNode[]) => list.slice(1)],
  ])("indexes afresh when %s changes", (_, change) => {
    const changed = change(nodes);
    const refreshed = refreshSearchIndex(index, changed);
    expect(refreshed.texts).not.toBe(index.texts);
    expect(refreshed).toEqual(buildSearchIndex(changed));
  });
});

describe("search narrowing", () => {
  const index = buildSearchIndex(nodes);

  it("checks only the earlier matches when the query grew", () => {
    // Earlier matches that leave S-OP-001 out on purpose: a narrowed search cannot find it again.
    const earlier = { ...matchIndex(index, "op", "all"), positions: Int32Array.of(0, 1) };
    expect(ids(matchIndex(index, "op-00", "all", earlier).nodes)).toEqual(["G-OP-001", "G-OP-002"]);
  });

  it.each([
    [
      "the query shrank",
      "op-001",
      "all",
      index,
      "op",
      "all",
      ["G-OP-001", "G-OP-002", "C-GAP-NOTE", "S-OP-001"],
    ],
    ["the query changed", "op", "all", index, "radar", "all", ["Sn-RADAR"]],
    ["the filter changed", "op", "goals", index, "op-00", "all", ["G-OP-001", "G-OP-002", "S-OP-001"]],
    [
      "the texts changed",
      "op",
      "all",
      buildSearchIndex(nodes.slice(0, 2)),
      "op-00",
      "all",
      ["G-OP-001", "G-OP-002", "S-OP-001"],
    ],
  ] as const)("searches afresh when %s", (_, before, beforeFilter, beforeIndex, query, filter, expected) => {
    const earlier = matchIndex(beforeIndex, before, beforeFilter);
    expect(ids(matchIndex(index, query, filter, earlier).nodes)).toEqual(expected);
  });

  it("follows a query typed key by key exactly as fresh searches do", () => {
    let earlier = null;
    for (const query of ["g", "ga", "gap", "gap ", "gap u", "gap", "o", "op", "op-0", "op-00", "op-001"]) {
      earlier = matchIndex(index, query, "all", earlier);
      expect(ids(earlier.nodes)).toEqual(ids(queryIndex(index, query, "all")));
    }
  });
});

describe("search keyboard", () => {
  it.each([
    [0, "ArrowDown", 3, 1],
    [2, "ArrowDown", 3, 2],
    [1, "ArrowUp", 3, 0],
    [0, "ArrowUp", 3, 0],
    [0, "ArrowDown", 0, 0],
  ] as const)("from %i, %s over %i results goes to %i", (from, key, count, to) => {
    expect(moveHighlight(from, key, count)).toBe(to);
  });

  const input = document.createElement("input");
  const div = document.createElement("div");
  const editable = document.createElement("div");
  editable.setAttribute("contenteditable", "true");
  it.each([
    [{ key: "k", ctrlKey: true, metaKey: false, target: input }, true],
    [{ key: "K", ctrlKey: false, metaKey: true, target: div }, true],
    [{ key: "/", ctrlKey: false, metaKey: false, target: div }, true],
    [{ key: "/", ctrlKey: false, metaKey: false, target: input }, false],
    [{ key: "/", ctrlKey: false, metaKey: false, target: editable }, false],
    [{ key: "k", ctrlKey: false, metaKey: false, target: div }, false],
  ])("open key %j → %s", (event, expected) => {
    expect(isSearchOpenKey(event)).toBe(expected);
  });
});

describe("search status chip", () => {
  it.each([
    [n("A", "goal", "", "PROVEN", true), "node.gap"],
    [n("A", "goal", "", "PROVEN"), "node.proven"],
    [n("A", "goal", "", "UNPROVEN"), "node.unproven"],
    [n("A", "goal", "", "PARTIAL"), "node.partial"],
    [n("A", "goal", "", "DRAFT"), "node.draft"],
    [n("A", "goal", "", "VIOLATED"), "node.unknown"],
    [n("A", "goal", "", undefined), "node.unknown"],
  ])("%#: chip %s", (node, key) => {
    expect(searchStatusChip(node).key).toBe(key);
  });
});
