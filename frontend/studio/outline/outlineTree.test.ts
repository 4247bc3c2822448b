import { describe, expect, it } from "vitest";
import { buildOutline, filterOutline, outlineEntryTestId, outlineIndent } from "./outlineTree";

const node = (id: string, statement = id) => ({ id, statement });
const edge = (from: string, to: string) => ({ source: { node_id: from }, target: { node_id: to } });
const rows = (entries: ReturnType<typeof buildOutline>) =>
  entries.map((e) => `${"  ".repeat(e.depth)}${e.id}${e.shared ? " ↗" : ""}`);

describe("claim outline tree", () => {
  it("lists a node with two parents twice, the second time shared and without children", () => {
    const nodes = [node("G"), node("S"), node("G1"), node("G2"), node("E"), node("X")];
    const edges = [
      edge("G", "S"),
      edge("S", "G1"),
      edge("S", "G2"),
      edge("G1", "E"),
      edge("G2", "E"),
      edge("E", "X"),
    ];
    const entries = buildOutline(nodes, edges);
    expect(rows(entries)).toEqual(["G", "  S", "    G1", "      E", "        X", "    G2", "      E ↗"]);
    const shared = entries.find((e) => e.shared)!;
    expect(outlineEntryTestId(shared)).toBe("studio-outline-node-E-shared-6");
    expect(outlineEntryTestId(entries[0])).toBe("studio-outline-node-G");
  });

  it("counts context edges as parents and ignores edges with an unknown end", () => {
    const nodes = [node("G"), node("C"), node("U")];
    const edges = [edge("G", "C"), edge("Ghost", "U"), edge("U", "Nowhere")];
    expect(rows(buildOutline(nodes, edges))).toEqual(["G", "  C", "U"]);
  });

  it("walks nodes inside a cycle from depth 0 after the roots and terminates", () => {
    const nodes = [node("R"), node("A"), node("B")];
    const edges = [edge("A", "B"), edge("B", "A")];
    expect(rows(buildOutline(nodes, edges))).toEqual(["R", "A", "  B", "    A ↗"]);
  });

  it("handles a long chain without recursion limits", () => {
    const n = 20000;
    const nodes = Array.from({ length: n }, (_, i) => node(`N${i}`));
    const edges = nodes.slice(1).map((_, i) => edge(`N${i}`, `N${i + 1}`));
    const entries = buildOutline(nodes, edges);
    expect(entries).toHaveLength(n);
    expect(entries[n - 1].depth).toBe(n - 1);
  });

  it.each([
    [0, 8],
    [1, 20],
    [5, 68],
    [9, 68],
  ])("indents depth %i by %i px (capped at depth 5)", (depth, px) => {
    expect(outlineIndent(depth)).toBe(px);
  });
});

describe("outline filter", () => {
  const nodes = [node("G-OP-001", "Vehicle stops In time"), node("Sn-RADAR", "Radar dataset")];
  const entries = buildOutline(nodes, [edge("G-OP-001", "Sn-RADAR")]);
  const statements = new Map(nodes.map((n) => [n.id, n.statement]));

  it.each([
    ["", "en", ["G-OP-001", "Sn-RADAR"]],
    ["   ", "en", ["G-OP-001", "Sn-RADAR"]],
    ["radar", "en", ["Sn-RADAR"]],
    [" g-op ", "en", ["G-OP-001"]],
    ["op-001 vehicle", "en", ["G-OP-001"]],
    // Turkish dotless i: "In".toLocaleLowerCase("tr") is "ın", so "in" does not match there.
    ["in time", "en", ["G-OP-001"]],
    ["in time", "tr", []],
    ["ın time", "tr", ["G-OP-001"]],
  ])("filter %j in %s keeps %j", (filter, locale, ids) => {
    expect(filterOutline(entries, statements, filter, locale).map((e) => e.id)).toEqual(ids);
  });
});
