import { describe, expect, it } from "vitest";
import type { LayoutNodeData } from "../../model";
import { cardHandles, cardHeight, handleAnchor } from "./cardGeometry";

function data(
  kind: string,
  extra: Partial<LayoutNodeData> & { sources?: number; interval?: boolean } = {},
): LayoutNodeData {
  const { sources = 0, interval = false, ...rest } = extra;
  return {
    model: {
      id: "X",
      revision: 1,
      kind,
      statement: "s",
      sources: Array.from({ length: sources }, () => ({
        system: "s",
        document_id: "d",
        document_revision: "1",
        locator: "l",
      })),
      ...(interval
        ? {
            uncertain_value: {
              interval: { lower: "1/2", upper: "1" },
              credal_set: [],
              proof_status: "PROVEN" as const,
            },
          }
        : {}),
    },
    status: "UNKNOWN",
    hasGap: false,
    isRoot: false,
    isClaim: false,
    isFocused: false,
    isDimmed: false,
    isSelected: false,
    onSelect: () => undefined,
    ...rest,
  };
}

describe("card geometry", () => {
  it.each([
    ["a bare goal keeps the minimum height", data("goal"), 108],
    ["a goal with a source", data("goal", { sources: 1 }), 124],
    ["a solution without interval", data("solution"), 124],
    ["a solution with interval and source", data("solution", { sources: 2, interval: true }), 164],
    [
      "a diff-tagged node with details",
      data("goal", { diffStatus: "modified", diffDetails: "changed" }),
      142,
    ],
    ["an unchanged diff status adds nothing", data("goal", { diffStatus: "unchanged" }), 108],
  ])("%s: %i px", (_, input, height) => {
    expect(cardHeight(input)).toBe(height);
  });

  it("puts the four handles on the card's edges", () => {
    const handles = Object.fromEntries(cardHandles("X", 120).map((h) => [h.id, [h.type, h.x + 3, h.y + 3]]));
    expect(handles).toEqual({
      top: ["target", 130, 0],
      left: ["target", 0, 60],
      bottom: ["source", 130, 120],
      "right-out": ["source", 260, 60],
    });
  });

  it.each([
    ["top", { x: 230, y: 47 }],
    ["bottom", { x: 230, y: 173 }],
    ["left", { x: 97, y: 110 }],
    ["right-out", { x: 363, y: 110 }],
    ["missing", null],
  ])("anchors an edge at the outer middle of the %s handle", (id, point) => {
    expect(handleAnchor({ x: 100, y: 50 }, cardHandles("X", 120), id)).toEqual(point);
  });

  it("counts a handle declared without a size as one unit square", () => {
    const handles = [{ id: "h", position: "right", x: 10, y: 20 }];
    expect(handleAnchor({ x: 0, y: 0 }, handles, "h")).toEqual({ x: 11, y: 20.5 });
  });
});
