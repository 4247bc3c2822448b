import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OUTLINE_ROW_HEIGHT, OutlineList, rowToReveal, type OutlineListProps } from "./OutlineList";
import { buildOutline } from "./outlineTree";

// A root claim with 1999 evidence children: one entry per node, in node order.
const nodes = Array.from({ length: 2000 }, (_, i) => ({
  id: i === 0 ? "G-0" : `Sn-${i}`,
  statement: `n${i}`,
}));
const edges = nodes.slice(1).map((node) => ({ source: { node_id: "G-0" }, target: { node_id: node.id } }));
const entries = buildOutline(nodes, edges);
const VIEW_ROWS = 10;

function list(selectedNodeId: string | null = null): OutlineListProps {
  return { entries, statements: new Map(), dots: new Map(), selectedNodeId, onPick: vi.fn() };
}

const drawnIds = () =>
  screen
    .queryAllByTestId(/^studio-outline-node-/)
    .map((el) => el.dataset.testid!.replace("studio-outline-node-", ""));

function spacerHeights(): number {
  return [...document.querySelectorAll<HTMLElement>(".outline-tree__spacer")].reduce(
    (sum, el) => sum + parseFloat(el.style.height),
    0,
  );
}

describe("outline list", () => {
  beforeEach(() => {
    vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(VIEW_ROWS * OUTLINE_ROW_HEIGHT);
  });
  afterEach(() => vi.restoreAllMocks());

  it("draws only the entries near the view and keeps the list's full height with spacers", () => {
    render(<OutlineList {...list()} />);
    const drawn = drawnIds();
    expect(drawn[0]).toBe("G-0");
    expect(drawn.length).toBeLessThan(40);
    expect(spacerHeights() + drawn.length * OUTLINE_ROW_HEIGHT).toBe(entries.length * OUTLINE_ROW_HEIGHT);

    const ul = document.querySelector<HTMLElement>(".outline-tree")!;
    ul.scrollTop = 1500 * OUTLINE_ROW_HEIGHT;
    fireEvent.scroll(ul);
    expect(drawnIds()).toContain("Sn-1500");
    expect(drawnIds()).not.toContain("G-0");
    expect(spacerHeights() + drawnIds().length * OUTLINE_ROW_HEIGHT).toBe(
      entries.length * OUTLINE_ROW_HEIGHT,
    );
  });

  it("scrolls a selection made elsewhere into view and marks it", () => {
    const { rerender } = render(<OutlineList {...list()} />);
    const ul = document.querySelector<HTMLElement>(".outline-tree")!;
    // The test page has no layout: a scroll event is how the list learns its height.
    fireEvent.scroll(ul);
    rerender(<OutlineList {...list("Sn-1234")} />);
    // The entry ends at the bottom of the view: the smallest move that shows it.
    expect(ul.scrollTop).toBe((1235 - VIEW_ROWS) * OUTLINE_ROW_HEIGHT);
    fireEvent.scroll(ul);
    expect(screen.getByTestId("studio-outline-node-Sn-1234").className).toContain("is-selected");
  });

  it.each([
    ["a node not in view: its first entry", "Sn-3", { first: 100, end: 110 }, 3],
    ["a node listed twice, one entry in view: no move", "Sn-3", { first: 1998, end: 2001 }, -1],
    ["a node in view", "Sn-105", { first: 100, end: 110 }, -1],
    ["an unknown node", "Sn-nope", { first: 0, end: 10 }, -1],
  ])("reveals %s", (_case, id, shown, expected) => {
    // Sn-3 is listed again, as a shared entry, at the end of the outline.
    const shared = buildOutline(nodes, [
      ...edges,
      { source: { node_id: "Sn-1999" }, target: { node_id: "Sn-3" } },
    ]);
    expect(shared.at(-1)).toMatchObject({ id: "Sn-3", shared: true });
    expect(rowToReveal(shared, id, shown)).toBe(expected);
  });

  it("walks the entries with the arrow keys, stopping at the first, and picks on click", () => {
    const props = list();
    render(<OutlineList {...props} />);
    const first = screen.getByTestId("studio-outline-node-G-0");
    act(() => first.focus());
    fireEvent.keyDown(first, { key: "ArrowUp" });
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(first, { key: "ArrowDown" });
    fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    expect(document.activeElement).toBe(screen.getByTestId("studio-outline-node-Sn-2"));
    fireEvent.click(document.activeElement!);
    expect(props.onPick).toHaveBeenCalledWith("Sn-2");
  });
});
