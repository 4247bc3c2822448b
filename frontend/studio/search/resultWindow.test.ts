// @vitest-environment node
import { describe, expect, it } from "vitest";
import { RESULT_OVERSCAN, RESULT_ROW_HEIGHT, RESULT_VIEW_FALLBACK, scrollToShow, visibleRows } from "./resultWindow";

const H = RESULT_ROW_HEIGHT;

describe("result window", () => {
  it.each([
    ["the top of a long list", 0, 10 * H, 5000, { first: 0, end: 10 + RESULT_OVERSCAN }],
    ["the middle, with overscan both sides", 100 * H, 10 * H, 5000, { first: 100 - RESULT_OVERSCAN, end: 110 + RESULT_OVERSCAN }],
    ["the end of the list", 4990 * H, 10 * H, 5000, { first: 4990 - RESULT_OVERSCAN, end: 5000 }],
    ["a list shorter than the view", 0, 10 * H, 3, { first: 0, end: 3 }],
    ["no rows", 0, 10 * H, 0, { first: 0, end: 0 }],
    ["an unmeasured list", 0, 0, 5000, { first: 0, end: Math.ceil(RESULT_VIEW_FALLBACK / H) + RESULT_OVERSCAN }],
  ])("draws %s", (_case, scrollTop, view, rows, expected) => {
    expect(visibleRows(scrollTop, view, rows)).toEqual(expected);
  });

  it.each([
    ["a row in view stays put", 12, 10 * H, 10 * H, 10 * H],
    ["a row above comes to the top", 3, 10 * H, 10 * H, 3 * H],
    ["a row below comes to the bottom", 25, 10 * H, 10 * H, 16 * H],
    ["an unmeasured view never scrolls down", 25, 0, 0, 0],
  ])("%s", (_case, row, scrollTop, view, expected) => {
    expect(scrollToShow(row, scrollTop, view)).toBe(expected);
  });
});
