import { describe, expect, it } from "vitest";
import type { GsnGraph } from "../../model";
import { keptSelection } from "./selection";

const graph = (ids: string[]) => ({ schema_version: "0.5", graph_id: "g", nodes: ids.map((id) => ({ id, kind: "goal" })), edges: [] }) as unknown as GsnGraph;

describe("selection across graphs", () => {
  it.each<[string | null, GsnGraph | null, string | null]>([
    ["G-1", graph(["G-1", "Sn-1"]), "G-1"],
    ["G-OP-004", graph(["G-AV-001"]), null],
    ["G-1", null, null],
    [null, graph(["G-1"]), null],
    ["G-1", { graph_id: "broken" } as unknown as GsnGraph, null],
  ])("%s in %j → %s", (selected, next, kept) => {
    expect(keptSelection(selected, next)).toBe(kept);
  });
});
