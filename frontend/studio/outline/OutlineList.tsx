// The outline's entries, windowed: a large argument lists thousands of entries, and every frame
// of the page (a key typed in the search palette too) paid for laying out and painting all of
// them. Only the entries in and near the rail's view are in the page; the selected entry is
// scrolled into view, and the arrow keys walk the entries as Tab does.
import { memo, useEffect, useRef, type KeyboardEvent } from "react";
import { RowSpacer } from "../listWindow/RowSpacer";
import { windowRows, type RowRange, type RowWindowShape } from "../listWindow/rowWindow";
import { useListScroll } from "../listWindow/useListScroll";
import { outlineEntryTestId, outlineIndent, type OutlineEntry } from "./outlineTree";

/** studio.css keeps every entry this high. */
export const OUTLINE_ROW_HEIGHT = 26;
const OUTLINE_WINDOW: RowWindowShape = { rowHeight: OUTLINE_ROW_HEIGHT, overscan: 10, fallbackHeight: 720 };

export type OutlineDot = "proven" | "gap" | "neutral";

export interface OutlineListProps {
  entries: readonly OutlineEntry[];
  statements: ReadonlyMap<string, string>;
  dots: ReadonlyMap<string, OutlineDot>;
  selectedNodeId: string | null;
  onPick: (id: string) => void;
}

function OutlineListView({ entries, statements, dots, selectedNodeId, onPick }: OutlineListProps) {
  const { scroll, listRef, onScroll, showRow } = useListScroll(OUTLINE_ROW_HEIGHT);
  const rows = windowRows(OUTLINE_WINDOW, scroll.top, scroll.height, entries.length);
  const latestEntries = useRef(entries);
  latestEntries.current = entries;

  const latestScroll = useRef(scroll);
  latestScroll.current = scroll;

  // A selection made elsewhere (canvas, palette) brings its entry into view; a node listed more
  // than once is left where it is when one of its entries is already in view (a click on it).
  useEffect(() => {
    if (selectedNodeId === null) return;
    const { top, height } = latestScroll.current;
    const shown = windowRows({ ...OUTLINE_WINDOW, overscan: 0 }, top, height, latestEntries.current.length);
    const row = rowToReveal(latestEntries.current, selectedNodeId, shown);
    if (row >= 0) showRow(row);
  }, [selectedNodeId, showRow]);

  const onKeyDown = (event: KeyboardEvent<HTMLUListElement>) => {
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    const from = Number((event.target as HTMLElement).dataset.row);
    if (!Number.isInteger(from)) return;
    event.preventDefault();
    const to = Math.min(Math.max(from + (event.key === "ArrowDown" ? 1 : -1), 0), entries.length - 1);
    // Neighbours of a focused entry are always drawn (overscan); focusing scrolls the window on.
    event.currentTarget.querySelector<HTMLElement>(`[data-row="${to}"]`)?.focus();
  };

  return (
    <ul className="outline-tree" ref={listRef} onScroll={onScroll} onKeyDown={onKeyDown}>
      <OutlineSpacer rows={rows.first} />
      {entries.slice(rows.first, rows.end).map((entry, offset) => (
        <li key={entry.position}>
          <button
            type="button"
            className={`outline-entry ${entry.id === selectedNodeId ? "is-selected" : ""}`}
            style={{ paddingInlineStart: outlineIndent(entry.depth) }}
            data-testid={outlineEntryTestId(entry)}
            data-row={rows.first + offset}
            title={statements.get(entry.id)}
            onClick={() => onPick(entry.id)}
          >
            <span className={`status-dot status-dot--${dots.get(entry.id) ?? "neutral"}`} />
            <span className="outline-entry__id">{entry.id}</span>
            {entry.shared && <span className="outline-entry__shared">↗</span>}
          </button>
        </li>
      ))}
      <OutlineSpacer rows={entries.length - rows.end} />
    </ul>
  );
}

/** The first entry of `id`, or -1 when none is listed or one already lies in the `shown` rows. */
export function rowToReveal(entries: readonly OutlineEntry[], id: string, shown: RowRange): number {
  let first = -1;
  for (let row = 0; row < entries.length; row++) {
    if (entries[row]!.id !== id) continue;
    if (row >= shown.first && row < shown.end) return -1;
    if (first === -1) first = row;
  }
  return first;
}

function OutlineSpacer(props: { rows: number }) {
  return <RowSpacer rows={props.rows} rowHeight={OUTLINE_ROW_HEIGHT} className="outline-tree__spacer" />;
}

export const OutlineList = memo(OutlineListView);
