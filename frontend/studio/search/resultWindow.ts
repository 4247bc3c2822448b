// Which result rows the palette draws: only those in and near the list's scrolled view, so a
// key press at thousands of matches costs a few dozen rows, not thousands.

/** Every row has this height (studio.css keeps it fixed). */
export const RESULT_ROW_HEIGHT = 34;
/** Rows drawn above and below the view, so a quick scroll shows no gap. */
export const RESULT_OVERSCAN = 8;
/** Assumed list height before the list has been measured. */
export const RESULT_VIEW_FALLBACK = 480;

export interface RowRange {
  first: number;
  /** One past the last row drawn. */
  end: number;
}

export function visibleRows(scrollTop: number, viewHeight: number, rowCount: number): RowRange {
  const height = viewHeight > 0 ? viewHeight : RESULT_VIEW_FALLBACK;
  const first = Math.max(0, Math.floor(scrollTop / RESULT_ROW_HEIGHT) - RESULT_OVERSCAN);
  const end = Math.min(rowCount, Math.ceil((scrollTop + height) / RESULT_ROW_HEIGHT) + RESULT_OVERSCAN);
  return { first, end: Math.max(first, end) };
}

/** The scroll position that brings row `row` into a view of `viewHeight`, moving as little as possible. */
export function scrollToShow(row: number, scrollTop: number, viewHeight: number): number {
  const top = row * RESULT_ROW_HEIGHT;
  if (top < scrollTop) return top;
  const bottom = top + RESULT_ROW_HEIGHT;
  if (viewHeight > 0 && bottom > scrollTop + viewHeight) return bottom - viewHeight;
  return scrollTop;
}
