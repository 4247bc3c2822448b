// @vitest-environment node
import { describe, expect, it } from "vitest";
import { EXPORT_MARGIN, exportFrame, frameTransform, MAX_EXPORT_SIDE, withSvgBackground } from "./exportFrame";

describe("exportFrame", () => {
  it.each([
    ["a small argument off the origin", { x: 80, y: 60, width: 1500, height: 1000 }, 1],
    ["a single card", { x: -300, y: 4000, width: 260, height: 108 }, 1],
    ["an argument wider than any image", { x: 80, y: 60, width: 80000, height: 3000 }, (MAX_EXPORT_SIDE - 80) / 80000],
  ])("puts every corner of %s inside the image", (_case, bounds, zoom) => {
    const frame = exportFrame(bounds);
    expect(frame.viewport.zoom).toBeCloseTo(zoom, 6);
    expect(Math.max(frame.width, frame.height)).toBeLessThanOrEqual(MAX_EXPORT_SIDE);
    const { x, y, zoom: z } = frame.viewport;
    for (const [cx, cy] of [
      [bounds.x, bounds.y],
      [bounds.x + bounds.width, bounds.y + bounds.height],
    ] as const) {
      const [px, py] = [cx * z + x, cy * z + y];
      expect(px).toBeGreaterThanOrEqual(EXPORT_MARGIN - 1);
      expect(py).toBeGreaterThanOrEqual(EXPORT_MARGIN - 1);
      expect(px).toBeLessThanOrEqual(frame.width - EXPORT_MARGIN + 1);
      expect(py).toBeLessThanOrEqual(frame.height - EXPORT_MARGIN + 1);
    }
    expect(frameTransform(frame)).toBe(`translate(${x}px, ${y}px) scale(${z})`);
  });

  it("paints the background under the picture of an SVG data address", () => {
    const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="5"><foreignObject width="100%" height="100%"></foreignObject></svg>';
    const painted = decodeURIComponent(withSvgBackground(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`, "#04060A").split(",").slice(1).join(","));
    expect(painted).toBe(
      '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="5"><rect width="100%" height="100%" fill="#04060A"/><foreignObject width="100%" height="100%"></foreignObject></svg>',
    );
  });
});
