// @vitest-environment node
// No card covers another: every reference project and every GSN fixture of the golden layout
// file, laid out and sized as the canvas draws them (260 by the card's own height).
import { readdirSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { computeGsnLayout, TEMPLATES, type GsnGraph, type LayoutNode } from "../../model";
import { FIXTURES_DIR, readFixtureGraph } from "../../test/layoutGolden";
import { CARD_WIDTH, cardHeight } from "./cardGeometry";

type Box = { id: string; x: number; y: number; width: number; height: number };

function cardBoxes(nodes: readonly LayoutNode[]): Box[] {
  return nodes.map((node) => ({ id: node.id, ...node.position, width: CARD_WIDTH, height: cardHeight(node.data) }));
}

/** Pairs of cards whose rectangles share some area (touching edges do not count). */
export function overlappingPairs(boxes: readonly Box[]): string[] {
  const pairs: string[] = [];
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const a = boxes[i]!;
      const b = boxes[j]!;
      if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height) pairs.push(`${a.id}/${b.id}`);
    }
  }
  return pairs;
}

const gsnFixtures = readdirSync(`${FIXTURES_DIR}gsn`)
  .filter((name) => name.endsWith(".json"))
  .map((name) => [`gsn/${name}`, readFixtureGraph(`gsn/${name}`)] as const);
const graphs: ReadonlyArray<readonly [string, GsnGraph]> = [...TEMPLATES.map((t) => [t.id, t.graph] as const), ...gsnFixtures];

describe("card overlap", () => {
  it("finds the overlap it looks for", () => {
    const box = (id: string, x: number, y: number) => ({ id, x, y, width: 260, height: 108 });
    expect(overlappingPairs([box("A", 0, 0), box("B", 259, 107), box("C", 260, 0), box("D", 0, 108)])).toEqual(["A/B", "B/C", "B/D"]);
  });

  it("reads all six GSN fixtures", () => {
    expect(gsnFixtures).toHaveLength(6);
  });

  it.each(graphs)("%s has no card over another", (_name, graph) => {
    const boxes = cardBoxes(computeGsnLayout(graph).nodes);
    expect(boxes).toHaveLength(graph.nodes.length);
    expect(overlappingPairs(boxes)).toEqual([]);
  });
});
