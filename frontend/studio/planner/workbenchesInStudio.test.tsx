// The two workbenches inside the studio in web demo mode: the planner's quick breach becomes the
// studio's Autoware fault, and a contract verdict lands on the canvas and the tool button.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeAll, describe, expect, it } from "vitest";
import { I18nProvider } from "../../i18n";
import { StudioShell } from "../StudioShell";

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
  await user.click(screen.getByTestId("studio-tools-toggle"));
  return user;
}

describe("workbenches in the studio", () => {
  beforeAll(() => {
    // jsdom draws no SVG; labelled canvas edges measure their text.
    (SVGElement.prototype as unknown as { getBBox: () => DOMRect }).getBBox = () => new DOMRect(0, 0, 40, 12);
  });

  it("injects the planner breach, closes the workbench and shows the Autoware banner", async () => {
    const user = await renderStudio();
    await user.click(screen.getByTestId("studio-autoware-open"));
    await waitFor(() => expect(screen.getByTestId("autoware-all-within")).toBeTruthy());
    await user.click(screen.getByTestId("autoware-quick-breach"));
    await waitFor(() => expect(screen.getByTestId("autoware-fault-banner")).toBeTruthy());
    expect(screen.getByTestId("autoware-fault-banner").textContent).toContain("Longitudinal margin 2.0m");
    expect(screen.queryByTestId("autoware-workbench")).toBeNull();
    expect(screen.getByTestId("studio-autoware-open").dataset.tone).toBe("alert");
    expect(screen.getByTestId("studio-autoware-open").textContent).toBe("Autoware BridgeBREACH");
    // Reopened, it marks the studio's active fault on its parameter row.
    await user.click(screen.getByTestId("studio-autoware-open"));
    expect(screen.getByTestId("autoware-active-fault")).toBeTruthy();
  });

  it("hands the demo verdict to the canvas and colours the contract button", async () => {
    const user = await renderStudio();
    await user.click(screen.getByTestId("studio-contract-open"));
    await user.click(screen.getByTestId("contract-verify"));
    await waitFor(() => expect(screen.getByTestId("contract-compatible")).toBeTruthy());
    await user.click(screen.getByTestId("contract-highlight"));
    expect(screen.queryByTestId("contract-studio")).toBeNull();
    expect(screen.getByTestId("studio-contract-open").dataset.tone).toBe("ok");
    expect(screen.getByTestId("studio-contract-open").textContent).toBe("A/G ContractOK");
    expect(document.body.textContent).toContain("A/G compatible (scoped Z3 check)");
  });
});
