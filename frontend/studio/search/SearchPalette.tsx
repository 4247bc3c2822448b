// Keyboard-first node finder floating on the canvas: Ctrl+K or "/" opens it, a pick selects
// the node and flies the canvas to it. Query, filter and highlight survive closing. The node list
// is indexed once per list and only the rows in view are drawn, so typing stays quick on large
// arguments; its state is its own, so a key press never re-renders the canvas.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from "react";
import { createPortal } from "react-dom";
import { Search, X } from "lucide-react";
import { useI18n } from "../../i18n";
import type { LayoutNode } from "../../model";
import { RowSpacer } from "../listWindow/RowSpacer";
import { useListScroll } from "../listWindow/useListScroll";
import { RESULT_ROW_HEIGHT, visibleRows } from "./resultWindow";
import { matchIndex, refreshSearchIndex, type SearchIndex, type SearchMatches } from "./searchIndex";
import {
  isSearchOpenKey,
  moveHighlight,
  SEARCH_FILTER_LABEL_KEYS,
  SEARCH_FILTERS,
  type SearchFilter,
} from "./searchMatch";
import { SearchResultRow } from "./SearchResultRow";

// Made once: React skips an element it has seen before, so a key press does not rebuild these icons.
const TRIGGER_ICON = <Search size={14} aria-hidden />;
const QUERY_ICON = <Search size={16} aria-hidden />;
const CLEAR_ICON = <X size={14} aria-hidden />;

export function SearchPalette(props: {
  nodes: readonly LayoutNode[];
  onSelectNode: (id: string) => void;
  onFocusNode: (node: LayoutNode) => void;
  /** Told when the palette opens and closes; typing is never reported. */
  onOpenChange?: (open: boolean) => void;
}) {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [filter, setFilter] = useState<SearchFilter>("all");
  const [highlight, setHighlight] = useState(0);
  const { scroll, listRef, onScroll, showRow } = useListScroll(RESULT_ROW_HEIGHT);
  const inputRef = useRef<HTMLInputElement>(null);

  const lastIndex = useRef<SearchIndex<LayoutNode> | null>(null);
  const index = useMemo(() => refreshSearchIndex(lastIndex.current, props.nodes), [props.nodes]);
  lastIndex.current = index;
  const lastMatches = useRef<SearchMatches<LayoutNode> | null>(null);
  const matches = useMemo(
    () => matchIndex(index, query, filter, lastMatches.current),
    [index, query, filter],
  );
  lastMatches.current = matches;
  const results = matches.nodes;
  const counts = index.counts;
  const highlightedRow = Math.min(highlight, Math.max(results.length - 1, 0));
  const highlighted = results[highlightedRow];
  const rows = visibleRows(scroll.top, scroll.height, results.length);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isSearchOpenKey(event)) {
        event.preventDefault();
        setOpen(true);
      } else if (event.key === "Escape") {
        setOpen(false);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  useEffect(() => {
    if (open) inputRef.current?.focus();
  }, [open]);

  // Rows keep one pick handler for the palette's life; it reads the latest callbacks.
  const callbacks = useRef(props);
  callbacks.current = props;
  useEffect(() => callbacks.current.onOpenChange?.(open), [open]);

  // Keep the highlighted row in view; the scroll event then moves the drawn window.
  useEffect(() => {
    if (open) showRow(highlightedRow);
  }, [open, highlightedRow, results, showRow]);

  const pick = useCallback((node: LayoutNode) => {
    callbacks.current.onSelectNode(node.id);
    callbacks.current.onFocusNode(node);
    setOpen(false);
  }, []);

  const onInputKey = (event: ReactKeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      setHighlight((current) => moveHighlight(current, event.key as "ArrowDown" | "ArrowUp", results.length));
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (highlighted !== undefined) pick(highlighted);
    }
  };

  return (
    <>
      <div className="canvas-search-container">
        <button
          type="button"
          className="canvas-search-trigger"
          data-testid="canvas-search-trigger"
          onClick={() => setOpen(true)}
        >
          {TRIGGER_ICON}
          <span>{t("header.searchNodes")}</span>
          <kbd>Ctrl+K</kbd>
        </button>
      </div>
      {open &&
        createPortal(
          <div
            className="search-backdrop"
            data-testid="canvas-search-backdrop"
            onMouseDown={(event) => {
              if (event.target === event.currentTarget) setOpen(false);
            }}
          >
            <div
              className="search-palette"
              role="dialog"
              aria-modal="true"
              aria-label={t("header.searchNodes")}
              data-testid="canvas-search-palette"
            >
              <div className="search-palette__query">
                {QUERY_ICON}
                <input
                  ref={inputRef}
                  data-testid="canvas-search-input"
                  placeholder={t("search.placeholder")}
                  value={query}
                  // Ids and statement words are not prose: no spelling pass after every key.
                  spellCheck={false}
                  autoComplete="off"
                  role="combobox"
                  aria-expanded="true"
                  aria-controls="canvas-search-results"
                  aria-activedescendant={highlighted ? `search-option-${highlighted.id}` : undefined}
                  onChange={(event) => {
                    setQuery(event.target.value);
                    setHighlight(0);
                  }}
                  onKeyDown={onInputKey}
                />
                {query !== "" && (
                  <button
                    type="button"
                    className="icon-btn"
                    aria-label={t("search.clear")}
                    title={t("search.clear")}
                    onClick={() => {
                      setQuery("");
                      setHighlight(0);
                      inputRef.current?.focus();
                    }}
                  >
                    {CLEAR_ICON}
                  </button>
                )}
                <button
                  type="button"
                  className="search-palette__esc"
                  aria-label={t("search.close")}
                  onClick={() => setOpen(false)}
                >
                  Esc
                </button>
              </div>
              <div className="search-palette__filters">
                {SEARCH_FILTERS.map((name) => (
                  <button
                    key={name}
                    type="button"
                    aria-pressed={filter === name}
                    data-testid={`search-filter-${name}`}
                    onClick={() => {
                      setFilter(name);
                      setHighlight(0);
                      inputRef.current?.focus();
                    }}
                  >
                    {t(SEARCH_FILTER_LABEL_KEYS[name], { count: counts[name] })}
                  </button>
                ))}
              </div>
              {results.length === 0 ? (
                <div className="search-palette__empty">{t("search.noResults")}</div>
              ) : (
                <ul
                  ref={listRef}
                  className="search-palette__results"
                  id="canvas-search-results"
                  role="listbox"
                  onScroll={onScroll}
                >
                  <ResultSpacer rows={rows.first} />
                  {results.slice(rows.first, rows.end).map((node, offset) => (
                    <SearchResultRow
                      // Keyed by place, not by node: a key press that changes the matches
                      // refills the drawn rows in place instead of replacing every one of them.
                      key={rows.first + offset}
                      node={node}
                      row={rows.first + offset}
                      highlighted={node === highlighted}
                      onHover={setHighlight}
                      onPick={pick}
                    />
                  ))}
                  <ResultSpacer rows={results.length - rows.end} />
                </ul>
              )}
              <div className="search-palette__footer">
                <span>{t("search.nodesListed", { count: results.length })}</span>
                <span>{t("search.selectAndFocus")}</span>
              </div>
            </div>
          </div>,
          document.body,
        )}
    </>
  );
}

function ResultSpacer(props: { rows: number }) {
  return <RowSpacer rows={props.rows} rowHeight={RESULT_ROW_HEIGHT} className="search-palette__spacer" />;
}
