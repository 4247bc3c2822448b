import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { computeGsnLayout, TEMPLATES } from "../../model";
import { SearchPalette } from "./SearchPalette";

const pump = TEMPLATES.find((t) => t.id === "pump-review")!;

function renderPalette(gaps: string[] = []) {
  const nodes = computeGsnLayout(pump.graph, new Set(gaps)).nodes;
  const onSelectNode = vi.fn();
  const onFocusNode = vi.fn();
  render(
    <I18nProvider>
      <input data-testid="outline-filter" />
      <SearchPalette nodes={nodes} onSelectNode={onSelectNode} onFocusNode={onFocusNode} />
    </I18nProvider>,
  );
  return { onSelectNode, onFocusNode };
}

const results = () =>
  screen.queryAllByTestId(/^search-result-/).map((el) => el.dataset.testid!.replace("search-result-", ""));

describe("search palette", () => {
  it("opens with Ctrl+K even in a text field, but '/' there only types", async () => {
    const user = userEvent.setup();
    renderPalette();
    await user.click(screen.getByTestId("outline-filter"));
    await user.keyboard("/");
    expect(screen.queryByTestId("canvas-search-palette")).toBeNull();
    expect(screen.getByTestId<HTMLInputElement>("outline-filter").value).toBe("/");
    await user.keyboard("{Control>}k{/Control}");
    expect(screen.getByTestId("canvas-search-palette")).toBeInTheDocument();
    expect(document.activeElement).toBe(screen.getByTestId("canvas-search-input"));
  });

  it("walks results with the arrow keys and picks with Enter: select, then focus, then close", async () => {
    const user = userEvent.setup();
    const { onSelectNode, onFocusNode } = renderPalette();
    await user.click(screen.getByTestId("canvas-search-trigger"));
    await user.type(screen.getByTestId("canvas-search-input"), "synthetic");
    expect(results()).toEqual(["G", "S", "G1", "G2", "E", "U"]);
    await user.keyboard("{ArrowDown}{ArrowDown}{ArrowUp}{ArrowDown}");
    expect(screen.getByTestId("canvas-search-input").getAttribute("aria-activedescendant")).toBe(
      "search-option-G1",
    );
    await user.keyboard("{Enter}");
    expect(onSelectNode).toHaveBeenCalledWith("G1");
    expect(onFocusNode).toHaveBeenCalledWith(expect.objectContaining({ id: "G1" }));
    expect(onSelectNode.mock.invocationCallOrder[0]).toBeLessThan(onFocusNode.mock.invocationCallOrder[0]);
    expect(screen.queryByTestId("canvas-search-palette")).toBeNull();
  });

  it("keeps query and filter across closing, counts tabs over all nodes, and does nothing on Enter without results", async () => {
    const user = userEvent.setup();
    const { onSelectNode } = renderPalette(["U", "G1"]);
    await user.click(screen.getByTestId("canvas-search-trigger"));
    expect(screen.getByTestId("search-filter-gaps").textContent).toBe("Gaps (2)");
    await user.click(screen.getByTestId("search-filter-goals"));
    await user.type(screen.getByTestId("canvas-search-input"), "gap");
    expect(results()).toEqual(["G1", "U"]);
    expect(screen.getByTestId("search-filter-all").textContent).toBe("All (6)");
    await user.keyboard("{Escape}");
    expect(screen.queryByTestId("canvas-search-palette")).toBeNull();
    await user.keyboard("{Control>}k{/Control}");
    expect(screen.getByTestId<HTMLInputElement>("canvas-search-input").value).toBe("gap");
    expect(screen.getByTestId("search-filter-goals").getAttribute("aria-pressed")).toBe("true");
    await user.clear(screen.getByTestId("canvas-search-input"));
    await user.type(screen.getByTestId("canvas-search-input"), "nothing-like-this");
    expect(screen.getByText("No matching GSN nodes found.")).toBeInTheDocument();
    expect(screen.getByText("0 nodes listed")).toBeInTheDocument();
    await user.keyboard("{Enter}");
    expect(onSelectNode).not.toHaveBeenCalled();
    fireEvent.mouseDown(screen.getByTestId("canvas-search-backdrop"));
    expect(screen.queryByTestId("canvas-search-palette")).toBeNull();
  });

  it("reports opening and closing to the canvas, but not the keys typed in between", async () => {
    const user = userEvent.setup();
    const onOpenChange = vi.fn();
    const nodes = computeGsnLayout(pump.graph).nodes;
    render(
      <I18nProvider>
        <SearchPalette
          nodes={nodes}
          onSelectNode={() => {}}
          onFocusNode={() => {}}
          onOpenChange={onOpenChange}
        />
      </I18nProvider>,
    );
    onOpenChange.mockClear();
    await user.keyboard("{Control>}k{/Control}");
    await user.type(screen.getByTestId("canvas-search-input"), "pump");
    await user.keyboard("{Escape}");
    expect(onOpenChange.mock.calls).toEqual([[true], [false]]);
  });

  it("draws only the rows in view of a long result list, refilled in place, while the footer counts them all", async () => {
    const user = userEvent.setup();
    const many = computeGsnLayout({
      ...pump.graph,
      nodes: Array.from({ length: 3000 }, (_, i) => ({
        id: `G-${i}`,
        revision: 1,
        kind: "goal",
        statement: `claim ${i}`,
      })),
      edges: [],
    }).nodes;
    render(
      <I18nProvider>
        <SearchPalette nodes={many} onSelectNode={() => {}} onFocusNode={() => {}} />
      </I18nProvider>,
    );
    await user.click(screen.getByTestId("canvas-search-trigger"));
    await user.type(screen.getByTestId("canvas-search-input"), "claim 1");
    expect(screen.getByText("1111 nodes listed")).toBeInTheDocument();
    expect(results().slice(0, 3)).toEqual(["G-1", "G-10", "G-11"]);
    expect(results().length).toBeLessThan(40);
    // The next key refills the drawn rows in place rather than building new ones.
    const firstRow = screen.getByTestId("search-result-G-1");
    await user.type(screen.getByTestId("canvas-search-input"), "2");
    expect(results().slice(0, 3)).toEqual(["G-12", "G-120", "G-121"]);
    expect(screen.getByTestId("search-result-G-12")).toBe(firstRow);
    expect(firstRow.id).toBe("search-option-G-12");
  });
});
