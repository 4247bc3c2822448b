// Which result rows the palette draws: only those in and near the list's scrolled view, so a
// key press at thousands of matches costs a few dozen rows, not thousands.
import { scrollTopShowing, windowRows, type RowRange, type RowWindowShape } from "../listWindow/rowWindow";

export type { RowRange } from "../listWindow/rowWindow";

/** Every row has this height (studio.css keeps it fixed). */
export const RESULT_ROW_HEIGHT = 34;
/**
 * Rows drawn above and below the view, so a wheel step shows no gap. Few: every drawn row is
 * refilled, laid out and painted again on each key, seen or not.
 */
export const RESULT_OVERSCAN = 4;
/** Assumed list height before the list has been measured. */
export const RESULT_VIEW_FALLBACK = 480;

export const RESULT_WINDOW: RowWindowShape = {
  rowHeight: RESULT_ROW_HEIGHT,
  overscan: RESULT_OVERSCAN,
  fallbackHeight: RESULT_VIEW_FALLBACK,
};

export function visibleRows(scrollTop: number, viewHeight: number, rowCount: number): RowRange {
  return windowRows(RESULT_WINDOW, scrollTop, viewHeight, rowCount);
}

/** The scroll position that brings row `row` into a view of `viewHeight`, moving as little as possible. */
export function scrollToShow(row: number, scrollTop: number, viewHeight: number): number {
  return scrollTopShowing(RESULT_ROW_HEIGHT, row, scrollTop, viewHeight);
}
