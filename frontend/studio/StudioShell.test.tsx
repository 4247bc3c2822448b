import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { I18nProvider } from "../i18n";
import { StudioShell } from "./StudioShell";

async function renderStudio() {
  const user = userEvent.setup();
  render(
    <I18nProvider>
      <StudioShell />
    </I18nProvider>,
  );
  await waitFor(() =>
    expect(screen.getByTestId("gsn-canvas").getAttribute("data-canvas-node-count")).toBe("14"),
  );
  return user;
}

describe("studio shell in web demo mode", () => {
  it("lists the fixture argument in the outline with counts and a target claim", async () => {
    await renderStudio();
    const rail = screen.getByTestId("studio-outline-rail");
    expect(within(rail).getAllByTestId(/^studio-outline-node-/)).toHaveLength(14);
    expect(rail.textContent).toContain("14 nodes");
    expect(rail.textContent).toContain("5 proven");
    expect(screen.getByTestId<HTMLSelectElement>("actionbar-target-claim-select").value).toBe("G-OP-001");
    expect(screen.queryByTestId("canvas-empty-state")).toBeNull();
  });

  it("offers only tools that can run, and answers Ctrl+G/E/D/S", async () => {
    const user = await renderStudio();
    await user.click(screen.getByTestId("studio-tools-toggle"));
    const row = screen.getByTestId("studio-tools-row");
    const tools = within(row)
      .getAllByRole("button")
      .filter((button) => !button.closest('[data-testid="persona-switcher"]'));
    expect(tools.map((button) => button.dataset.testid)).toEqual([
      "actionbar-export-audit-btn",
      "actionbar-run-history-btn",
      "studio-autoware-open",
      "studio-contract-open",
      "studio-time-machine-toggle",
      "studio-fault-dock-toggle",
      "studio-ingest-toggle",
      "studio-reqif-open",
      "studio-shortcuts-button",
    ]);
    for (const [key, handled] of [
      ["g", true],
      ["e", true],
      ["d", true],
      ["s", true],
      ["q", false],
    ] as const) {
      const event = new KeyboardEvent("keydown", { key, ctrlKey: true, bubbles: true, cancelable: true });
      window.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(handled);
    }
    await user.keyboard("?");
    const rows = within(screen.getByTestId("shortcuts-modal")).getAllByRole("listitem");
    expect(rows.map((item) => item.dataset.testid)).toEqual([
      "shortcut-row-search",
      "shortcut-row-toggleTimeMachine",
      "shortcut-row-scanGaps",
      "shortcut-row-toggleFaultDock",
      "shortcut-row-exportAudit",
      "shortcut-row-toggleShortcuts",
    ]);
    expect(rows[5]!.textContent).toBe("? or F1Show this shortcut reference");
  });

  it("gives the viewer no write control: ingest, hub create and template load, empty-canvas upload", async () => {
    const user = await renderStudio();
    // An empty project first, as the administrator, so the empty canvas shows its buttons.
    await user.click(screen.getByTestId("studio-project-button"));
    await user.click(screen.getByTestId("hub-tab-create"));
    await user.type(screen.getByTestId("hub-create-title"), "Steering case");
    await user.click(screen.getByTestId("hub-create-submit"));
    await waitFor(() => expect(screen.getByTestId("canvas-empty-state")).toBeInTheDocument());
    expect(screen.getByTestId<HTMLButtonElement>("canvas-upload-graph").disabled).toBe(false);
    await user.click(screen.getByTestId("studio-tools-toggle"));
    expect(screen.getByTestId<HTMLButtonElement>("studio-ingest-toggle").disabled).toBe(false);

    await user.click(screen.getByTestId("persona-switcher-trigger"));
    await user.click(screen.getByTestId("persona-option-viewer"));
    expect(screen.getByTestId("studio-notification-strip").textContent).toContain(
      "Active role: TÜV Denetçi (Auditor) (VIEWER)",
    );
    for (const id of ["studio-ingest-toggle", "studio-reqif-open", "canvas-upload-graph"]) {
      expect(screen.getByTestId<HTMLButtonElement>(id).disabled).toBe(true);
      expect(screen.getByTestId(id).getAttribute("title")).toBe("Unavailable for viewer role");
    }
    await user.click(screen.getByTestId("canvas-choose-template"));
    await user.click(screen.getByTestId("hub-tab-templates"));
    const hub = screen.getByTestId("project-hub");
    const loads = within(hub).getAllByTestId(/^hub-load-/) as HTMLButtonElement[];
    expect(loads.length).toBeGreaterThan(0);
    expect(loads.every((button) => button.disabled && button.title === "Unavailable for viewer role")).toBe(
      true,
    );
    await user.click(screen.getByTestId("hub-tab-create"));
    expect(screen.getByTestId<HTMLInputElement>("hub-create-title").value).toBe("");
    await user.type(screen.getByTestId("hub-create-title"), "Another case");
    expect(screen.getByTestId<HTMLButtonElement>("hub-create-submit").disabled).toBe(true);
    // Reading stays open to the viewer: saved projects can still be opened.
    await user.click(screen.getByTestId("hub-tab-saved"));
    expect(screen.getByTestId<HTMLButtonElement>("hub-project-autoware-aeb-first-run").disabled).toBe(false);
  });

  it("closes an open ingest panel when the viewer takes over", async () => {
    const user = await renderStudio();
    await user.click(screen.getByTestId("studio-tools-toggle"));
    await user.click(screen.getByTestId("studio-ingest-toggle"));
    expect(screen.getByTestId("json-ingest-panel")).toBeInTheDocument();
    await user.click(screen.getByTestId("persona-switcher-trigger"));
    await user.click(screen.getByTestId("persona-option-viewer"));
    expect(screen.queryByTestId("json-ingest-panel")).toBeNull();
  });

  it("toggles the shortcuts sheet with '?' but not from the outline filter, and closes it with Escape", async () => {
    const user = await renderStudio();
    await user.click(screen.getByTestId("studio-outline-search"));
    await user.keyboard("?");
    expect(screen.queryByTestId("shortcuts-modal")).toBeNull();
    expect(screen.getByTestId<HTMLInputElement>("studio-outline-search").value).toBe("?");
    act(() => (document.activeElement as HTMLElement).blur());
    await user.keyboard("?");
    expect(screen.getByTestId("shortcuts-modal")).toBeInTheDocument();
    await user.keyboard("{Escape}");
    expect(screen.queryByTestId("shortcuts-modal")).toBeNull();
    await user.keyboard("{F1}");
    expect(screen.getByTestId("shortcuts-modal")).toBeInTheDocument();
    await user.click(screen.getByTestId("close-shortcuts-modal-btn"));
    expect(screen.queryByTestId("shortcuts-modal")).toBeNull();
  });

  // Outline picks fly the canvas, which needs real geometry: covered in the Chromium specs.
  it("filters the outline; a card click selects and reopens the collapsed inspector", async () => {
    const user = await renderStudio();
    await user.type(screen.getByTestId("studio-outline-search"), "sn-radar");
    const rail = screen.getByTestId("studio-outline-rail");
    expect(
      within(rail)
        .getAllByTestId(/^studio-outline-node-/)
        .map((el) => el.dataset.testid),
    ).toEqual(["studio-outline-node-Sn-RADAR"]);
    await user.click(screen.getByTestId("studio-inspector-toggle"));
    expect(screen.getByTestId("studio-inspector-panel").className).toContain("is-collapsed");
    // A plain click: the canvas's drag handler needs a window on the pointer event, which
    // jsdom's synthetic pointer sequence does not carry. Dragging is covered in Chromium.
    fireEvent.click(screen.getByTestId("studio-node-Sn-RADAR"));
    expect(screen.getByTestId("studio-inspector-panel").className).not.toContain("is-collapsed");
    expect(screen.getByTestId("studio-outline-node-Sn-RADAR").className).toContain("is-selected");
  });

  it("drops a selection the newly loaded graph does not hold, so nothing is dimmed around it", async () => {
    const user = await renderStudio();
    fireEvent.click(screen.getByTestId("studio-node-Sn-RADAR"));
    expect(document.querySelectorAll(".gsn-card.is-dimmed").length).toBeGreaterThan(0);
    await user.click(screen.getByTestId("studio-project-button"));
    await user.click(screen.getByTestId("hub-load-do178c-dal-a-fbw"));
    await waitFor(() =>
      expect(screen.getByTestId("gsn-canvas").getAttribute("data-canvas-node-count")).toBe("9"),
    );
    expect(document.querySelectorAll(".gsn-card.is-dimmed")).toHaveLength(0);
    expect(screen.getByTestId("studio-inspector-panel").textContent).toContain(
      "Select a node to inspect its evidence and receipts.",
    );
  });

  it("resizes the console with the arrow keys within 180..480 px", async () => {
    const user = await renderStudio();
    const resizer = screen.getByTestId("studio-console-resizer");
    resizer.focus();
    for (let i = 0; i < 15; i += 1) await user.keyboard("{ArrowUp}");
    expect(screen.getByTestId("studio-bottom-console").style.height).toBe("480px");
    for (let i = 0; i < 20; i += 1) await user.keyboard("{ArrowDown}");
    expect(screen.getByTestId("studio-bottom-console").style.height).toBe("180px");
    await user.click(screen.getByTestId("studio-console-toggle"));
    expect(screen.getByTestId("studio-bottom-console").style.height).toBe("34px");
  });
});
