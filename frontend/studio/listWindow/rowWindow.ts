// Which rows of a long fixed-height list are drawn: only those in and near the scrolled view, so
// a list of thousands of entries costs a few dozen elements in the page, not thousands.

export interface RowWindowShape {
  /** Every row has this height; the list's stylesheet keeps it fixed. */
  rowHeight: number;
  /** Rows drawn above and below the view, so a quick scroll shows no gap. */
  overscan: number;
  /** Assumed view height before the list has been measured. */
  fallbackHeight: number;
}

export interface RowRange {
  first: number;
  /** One past the last row drawn. */
  end: number;
}

export function windowRows(
  shape: RowWindowShape,
  scrollTop: number,
  viewHeight: number,
  rowCount: number,
): RowRange {
  const height = viewHeight > 0 ? viewHeight : shape.fallbackHeight;
  const first = Math.max(0, Math.floor(scrollTop / shape.rowHeight) - shape.overscan);
  const end = Math.min(rowCount, Math.ceil((scrollTop + height) / shape.rowHeight) + shape.overscan);
  return { first, end: Math.max(first, end) };
}

/** The scroll position that brings row `row` into a view of `viewHeight`, moving as little as possible. */
export function scrollTopShowing(
  rowHeight: number,
  row: number,
  scrollTop: number,
  viewHeight: number,
): number {
  const top = row * rowHeight;
  if (top < scrollTop) return top;
  const bottom = top + rowHeight;
  if (viewHeight > 0 && bottom > scrollTop + viewHeight) return bottom - viewHeight;
  return scrollTop;
}
