import { describe, expect, it } from "vitest";
import { canvasExportFileName } from "./exportFileName";
import { centringViewport, framingViewport, framingPlan, pickFramingAnchor, type PositionedNode } from "./viewportMath";

const n = (id: string, kind: string, x: number, y: number): PositionedNode => ({ id, position: { x, y }, data: { model: { kind } } });

describe("first framing anchor", () => {
  it.each([
    ["the highest goal", [n("S", "strategy", 0, 60), n("G2", "goal", 10, 300), n("G1", "goal", 20, 40)], "G1"],
    ["the first node without goals", [n("S", "strategy", 0, 300), n("Sn", "solution", 0, 10)], "S"],
    ["the first node when it lies as high as every goal", [n("C", "context", 0, 60), n("G", "goal", 90, 60)], "C"],
    ["the earliest of two equally high goals", [n("S", "strategy", 0, 500), n("GA", "goal", 0, 60), n("GB", "goal", 0, 60)], "GA"],
  ])("picks %s", (_, nodes, id) => {
    expect(pickFramingAnchor(nodes)?.id).toBe(id);
  });

  it("has no anchor for an empty list", () => expect(pickFramingAnchor([])).toBeNull());

  it("puts the anchor at the horizontal centre, a quarter from the top, at zoom 0.85", () => {
    const v = framingViewport(n("G", "goal", 80, 60), 1000, 800);
    expect(v.zoom).toBe(0.85);
    expect(v.x).toBeCloseTo(500 - 210 * 0.85);
    expect(v.y).toBeCloseTo(200 - 114 * 0.85);
  });

  it("centres a focused card's nominal centre", () => {
    expect(centringViewport(n("X", "goal", 100, 200), 800, 600, 1)).toEqual({ x: 400 - 230, y: 300 - 254, zoom: 1 });
  });
});

describe("when to frame", () => {
  const base = { hasSnapshot: true, nodeCount: 13, graphId: "g", framedGraphId: null, pickedSinceLoad: false };
  it.each([
    ["13 nodes", base, "anchor"],
    ["501 nodes", { ...base, nodeCount: 501 }, "anchor"],
    ["12 nodes", { ...base, nodeCount: 12 }, "fit"],
    ["a pick since the graph arrived", { ...base, pickedSinceLoad: true }, "settle"],
    ["no snapshot", { ...base, hasSnapshot: false }, "none"],
    ["no nodes", { ...base, nodeCount: 0 }, "none"],
    ["the same graph id framed before", { ...base, framedGraphId: "g" }, "none"],
    ["another graph id framed before", { ...base, framedGraphId: "other", nodeCount: 4 }, "fit"],
  ] as const)("%s → %s", (_, inputs, expected) => expect(framingPlan(inputs)).toBe(expected));
});

describe("canvas export file name", () => {
  it.each([
    ["gsn-graph", "png", "2026-09-25T08:30:00.123Z", "talvek-gsn-graph-2026-09-25T08-30-00.png"],
    ["synthetic-autoware-aeb-first-run", "svg", "2026-01-02T23:59:59.999Z", "talvek-synthetic-autoware-aeb-first-run-2026-01-02T23-59-59.svg"],
  ] as const)("%s %s at %s → %s", (graphId, format, iso, name) => {
    expect(canvasExportFileName(graphId, format, new Date(iso))).toBe(name);
  });
});
