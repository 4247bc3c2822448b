// A windowed list's scroll position and height as last seen, read only when the list scrolls or
// resizes. Reading them after every key press forced a style and layout pass in the middle of
// typing, before the browser's own frame would have done it anyway.
import { useCallback, useRef, useState, type UIEvent } from "react";
import { scrollTopShowing } from "./rowWindow";

export interface ListScroll {
  top: number;
  height: number;
}

export function useListScroll(rowHeight: number) {
  const [scroll, setScroll] = useState<ListScroll>({ top: 0, height: 0 });
  const seen = useRef(scroll);
  seen.current = scroll;
  const list = useRef<HTMLUListElement | null>(null);
  const observer = useRef<ResizeObserver | null>(null);

  // Only a real change is stored: an update that changes nothing still costs a render.
  const record = useCallback((element: HTMLElement) => {
    const next = { top: element.scrollTop, height: element.clientHeight };
    if (next.top !== seen.current.top || next.height !== seen.current.height) setScroll(next);
  }, []);

  const listRef = useCallback(
    (element: HTMLUListElement | null) => {
      observer.current?.disconnect();
      observer.current = null;
      list.current = element;
      if (element === null) return;
      // A list put back into the page starts at its top.
      if (seen.current.top !== 0) setScroll({ top: 0, height: seen.current.height });
      // The observer reports the first size after the browser's own layout, at no extra cost.
      if (typeof ResizeObserver === "undefined") {
        record(element);
        return;
      }
      observer.current = new ResizeObserver(() => record(element));
      observer.current.observe(element);
    },
    [record],
  );

  const onScroll = useCallback((event: UIEvent<HTMLUListElement>) => record(event.currentTarget), [record]);

  /** Brings a row into view, judged by the last seen position; the scroll event records the move. */
  const showRow = useCallback(
    (row: number) => {
      const element = list.current;
      if (element === null) return;
      const { top, height } = seen.current;
      const wanted = scrollTopShowing(rowHeight, row, top, height);
      if (wanted !== top) element.scrollTop = wanted;
    },
    [rowHeight],
  );

  return { scroll, listRef, onScroll, showRow };
}
