import { describe, expect, it } from "vitest";
import type { GsnEdge } from "../../model";
import { contractOverlayAfter } from "./contractOverlay";

const edge = (id: string, from: string, to: string): GsnEdge =>
  ({ id, revision: 1, kind: "supported_by", source: { node_id: from, revision: 1 }, target: { node_id: to, revision: 1 } }) as GsnEdge;

describe("contract overlay", () => {
  it("marks both pair keys, joining edges in either direction and contract edges", () => {
    const edges = [edge("e1", "A", "B"), edge("e2", "B", "A"), edge("e3", "A", "C"), edge("sc-contract-1", "X", "Y")];
    const next = contractOverlayAfter({}, "mismatch", "brake force", "A", "B", edges);
    expect(Object.keys(next).sort()).toEqual(["A->B", "B->A", "e1", "e2", "sc-contract-1"]);
    expect(next.e1).toEqual({ status: "mismatch", label: "brake force" });
  });

  it("falls back to the first edge when nothing else lands on the graph, and keeps earlier results", () => {
    const edges = [edge("e1", "G1", "G2"), edge("e2", "G2", "Sn1")];
    const next = contractOverlayAfter({ old: { status: "compatible", label: "ok" } }, "compatible", "fine", "esp", "brake", edges);
    expect(Object.keys(next).sort()).toEqual(["brake->esp", "e1", "esp->brake", "old"]);
  });

  it("without a snapshot only sets the pair keys", () => {
    expect(Object.keys(contractOverlayAfter({}, "compatible", "fine", "a", "b", null)).sort()).toEqual(["a->b", "b->a"]);
    expect(Object.keys(contractOverlayAfter({}, "compatible", "fine", "a", "b", [])).sort()).toEqual(["a->b", "b->a"]);
  });
});
