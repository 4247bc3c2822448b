import { describe, expect, it } from "vitest";
import { clampConsoleHeight, consoleHeightAfterDrag, consoleHeightAfterKey } from "./consoleHeight";

describe("console height", () => {
  it.each([
    [100, 180],
    [180, 180],
    [300, 300],
    [480, 480],
    [900, 480],
  ])("clamps %i to %i", (input, expected) => expect(clampConsoleHeight(input)).toBe(expected));

  it.each([
    [240, 500, 400, 340],
    [240, 500, 0, 480],
    [240, 500, 600, 180],
    [240, 500, 520, 220],
  ])("drag from height %i pressed at y=%i to y=%i gives %i", (h, press, now, expected) => {
    expect(consoleHeightAfterDrag(h, press, now)).toBe(expected);
  });

  it.each([
    [240, "ArrowUp", 260],
    [470, "ArrowUp", 480],
    [480, "ArrowUp", 480],
    [180, "ArrowDown", 180],
    [195, "ArrowDown", 180],
    [240, "Enter", null],
  ])("at %i, %s gives %s", (h, key, expected) => expect(consoleHeightAfterKey(h, key)).toBe(expected));
});
