import { getBezierPath, Position } from "@xyflow/react";
import { describe, expect, it } from "vitest";
import type { LayoutEdge } from "../../model";
import { cardHandles } from "./cardGeometry";
import { sketchEdges, type SketchCard } from "./edgeSketch";

const card = (id: string, x: number, y: number, height = 108): SketchCard => ({
  id,
  position: { x, y },
  handles: cardHandles(id, height),
});

function edge(source: string, target: string, extra: Partial<LayoutEdge> = {}): LayoutEdge {
  const context = extra.data?.kind === "in_context_of";
  return {
    id: `${source}-${target}`,
    source,
    target,
    sourceHandle: context ? "right-out" : "bottom",
    targetHandle: context ? "left" : "top",
    animated: false,
    style: { stroke: "#71717A", strokeWidth: 2, opacity: 1 },
    data: { kind: "supported_by" },
    ...extra,
  };
}

const cards = [card("G", 0, 0, 120), card("Sn", 400, 300), card("C", 700, 0), card("S", 0, 300)];

describe("zoomed-out edge sketch", () => {
  it("keeps labelled, animated, glowing and unanchored edges for the canvas", () => {
    const glow = { stroke: "#71717A", strokeWidth: 3, opacity: 1, filter: "drop-shadow(0 0 4px #fff)" };
    const special = [
      edge("G", "Sn", { label: "mismatch" }),
      edge("G", "S", { animated: true }),
      edge("S", "Sn", { style: glow }),
      edge("G", "gone"),
    ];
    const { drawn, strokes } = sketchEdges(cards, [...special, edge("G", "C")]);
    expect(drawn).toEqual(special);
    expect(strokes).toHaveLength(1);
  });

  it("runs each edge between the anchors its handles declare", () => {
    const support = edge("G", "Sn");
    const context = edge("G", "C", {
      data: { kind: "in_context_of" },
      style: { ...support.style, strokeDasharray: "4 4" },
    });
    const { strokes } = sketchEdges(cards, [support, context]);
    const [down] = getBezierPath({
      sourceX: 130,
      sourceY: 123,
      sourcePosition: Position.Bottom,
      targetX: 530,
      targetY: 297,
      targetPosition: Position.Top,
    });
    const [aside] = getBezierPath({
      sourceX: 263,
      sourceY: 60,
      sourcePosition: Position.Right,
      targetX: 697,
      targetY: 54,
      targetPosition: Position.Left,
    });
    expect(strokes.map((stroke) => stroke.path)).toEqual([down, aside]);
    expect(strokes[1]!.style).toEqual({
      stroke: "#71717A",
      strokeWidth: 2,
      opacity: 1,
      strokeDasharray: "4 4",
    });
  });

  it("groups edges by look and splits each group into chunks", () => {
    const dim = { stroke: "#52525C", strokeWidth: 1.5, opacity: 0.15 };
    const edges = [
      edge("G", "Sn"),
      edge("G", "S", { style: dim }),
      edge("S", "Sn"),
      edge("G", "C"),
      edge("C", "Sn", { style: dim }),
    ];
    const { strokes } = sketchEdges(cards, edges, 2);
    const shape = strokes.map((stroke) => [stroke.style.stroke, stroke.path.match(/M/g)?.length]);
    expect(shape).toEqual([
      ["#71717A", 2],
      ["#71717A", 1],
      ["#52525C", 2],
    ]);
    expect(new Set(strokes.map((stroke) => stroke.key)).size).toBe(3);
  });
});
