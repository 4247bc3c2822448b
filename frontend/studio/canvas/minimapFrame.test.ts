// @vitest-environment node
import { describe, expect, it } from "vitest";
import { cardsBounds, joinBoxes, maskPath, minimapFrame, viewBox } from "./minimapFrame";

const card = (x: number, y: number, width = 260, height = 120) => ({
  position: { x, y },
  measured: { width, height },
});

describe("minimap frame", () => {
  it("bounds the measured cards only", () => {
    expect(cardsBounds([card(80, 60), card(390, 308), { position: { x: -5000, y: 0 } }])).toEqual({
      x: 80,
      y: 60,
      width: 570,
      height: 368,
    });
    expect(cardsBounds([{ position: { x: 1, y: 1 }, measured: { width: 0, height: 10 } }])).toBeNull();
  });

  it("reads the view from the viewport transform", () => {
    expect(viewBox([-200, 100, 2], 800, 600)).toEqual({ x: 100, y: -50, width: 400, height: 300 });
  });

  it("joins the cards with the view, and takes the view alone without cards", () => {
    const view = { x: 0, y: 0, width: 100, height: 100 };
    expect(joinBoxes({ x: 50, y: -20, width: 200, height: 50 }, view)).toEqual({
      x: 0,
      y: -20,
      width: 250,
      height: 120,
    });
    expect(joinBoxes(null, view)).toBe(view);
  });

  it.each([
    // content, box, margin → frame
    [
      "a wide content fills the width",
      { x: 0, y: 0, width: 300, height: 100 },
      150,
      100,
      0,
      { x: 0, y: -50, width: 300, height: 200, scale: 2 },
    ],
    [
      "a tall content fills the height",
      { x: 0, y: 0, width: 100, height: 200 },
      150,
      100,
      0,
      { x: -100, y: 0, width: 300, height: 200, scale: 2 },
    ],
    [
      "a margin in pixels grows the frame",
      { x: 0, y: 0, width: 300, height: 200 },
      150,
      100,
      5,
      { x: -10, y: -10, width: 320, height: 220, scale: 2 },
    ],
  ])("%s", (_case, content, width, height, margin, expected) => {
    expect(minimapFrame(content, width, height, margin)).toEqual(expected);
  });

  it("cuts the view out of the dimming path", () => {
    expect(maskPath({ x: 0, y: 0, width: 10, height: 5 }, { x: 2, y: 1, width: 3, height: 2 })).toBe(
      "M0,0h10v5h-10z M2,1h3v2h-3z",
    );
  });
});
