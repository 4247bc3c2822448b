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
  await waitFor(() => expect(screen.getByTestId("gsn-canvas").getAttribute("data-canvas-node-count")).toBe("14"));
  return user;
}

describe("studio shell in web demo mode", () => {
  it("lists the fixture argument in the outline with counts and a target claim", async () => {
    await renderStudio();
    const rail = screen.getByTestId("studio-outline-rail");
    expect(within(rail).getAllByTestId(/^studio-outline-node-/)).toHaveLength(14);
    expect(rail.textContent).toContain("14 nodes");
    expect(rail.textContent).toContain("5 proven");
    expect(screen.getByTestId("studio-target-claim").textContent).toBe("G-OP-001");
    expect(screen.queryByTestId("canvas-empty-state")).toBeNull();
  });

  it("disables snapshot and ReqIF ingest for the viewer persona and announces the role", async () => {
    const user = await renderStudio();
    await user.click(screen.getByTestId("studio-tools-toggle"));
    expect(screen.getByTestId<HTMLButtonElement>("studio-ingest-toggle").disabled).toBe(false);
    await user.click(screen.getByTestId("persona-switcher-trigger"));
    await user.click(screen.getByTestId("persona-option-viewer"));
    expect(screen.getByTestId<HTMLButtonElement>("studio-ingest-toggle").disabled).toBe(true);
    expect(screen.getByTestId<HTMLButtonElement>("studio-reqif-button").disabled).toBe(true);
    expect(screen.getByTestId("studio-reqif-button").getAttribute("title")).toBe("Unavailable for viewer role");
    expect(screen.getByTestId("studio-notification-strip").textContent).toContain("Active role: TÜV Denetçi (Auditor) (VIEWER)");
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
    expect(within(rail).getAllByTestId(/^studio-outline-node-/).map((el) => el.dataset.testid)).toEqual(["studio-outline-node-Sn-RADAR"]);
    await user.click(screen.getByTestId("studio-inspector-toggle"));
    expect(screen.getByTestId("studio-inspector-panel").className).toContain("is-collapsed");
    // A plain click: the canvas's drag handler needs a window on the pointer event, which
    // jsdom's synthetic pointer sequence does not carry. Dragging is covered in Chromium.
    fireEvent.click(screen.getByTestId("studio-node-Sn-RADAR"));
    expect(screen.getByTestId("studio-inspector-panel").className).not.toContain("is-collapsed");
    expect(screen.getByTestId("studio-outline-node-Sn-RADAR").className).toContain("is-selected");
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
