// The fault scenario in a plain browser (web demo mode): a friction breach on the canvas, the
// synthesis terminal answered by the demo fixture, and the live guard card on the real module.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { collectPageErrors, keepScreenshot } from "./support/browser";
import { useDistSession } from "./support/session";
import { waitForCanvas } from "./support/studio";

const session = useDistSession();

async function openStudio(): Promise<{ page: Page; errors: string[] }> {
  const page = await session.browser.newPage({ viewport: { width: 1440, height: 1000 } });
  const errors = collectPageErrors(page);
  await page.goto(`${session.origin}/studio/`);
  await waitForCanvas(page, 14);
  return { page, errors };
}

const status = (page: Page, id: string) => page.getByTestId(`studio-node-${id}`).getAttribute("data-status");

async function waitForStatus(page: Page, id: string, value: string): Promise<void> {
  await page.waitForSelector(`[data-testid="studio-node-${id}"][data-status="${value}"]`, { timeout: 10000 });
}

async function openDock(page: Page): Promise<void> {
  await page.getByTestId("fault-dock-toggle-btn").click();
  await page.waitForSelector('[data-testid="fault-injection-dock"]');
}

describe("fault scenario in web demo mode", () => {
  it("breaches on low friction, refuses the demo repair and withdraws the banner on reset", async () => {
    const { page, errors } = await openStudio();
    // The Autoware baseline check of the loaded fixture shows its chain PROVEN.
    await waitForStatus(page, "Sn-DECEL-LIMIT", "PROVEN");
    await openDock(page);
    await expect(page.getByTestId("stopping-margin-card").textContent()).resolves.toContain("+4.3 m");
    await expect(page.getByTestId("synthesize-cegis-btn").isDisabled()).resolves.toBe(true);

    await page.getByTestId("slider-road-friction").fill("0.5");
    await page.waitForSelector('[data-testid="safety-invariant-banner"]');
    await expect(page.getByTestId("safety-invariant-banner").textContent()).resolves.toContain("STOPPING MODEL COLLISION BOUND: residual -15 m.");
    for (const id of ["Sn-FRICTION", "Sn-RADAR", "G-OP-001", "G-OP-003"]) await expect(status(page, id)).resolves.toBe("UNPROVEN");
    await expect(page.getByTestId("stopping-margin-card").textContent()).resolves.toContain("-15.0 m");

    await page.getByTestId("banner-synthesize-cegis-btn").click();
    await page.waitForSelector('[data-testid="synthesis-status"]:has-text("CHECK COMPLETE · CANDIDATE ACCEPTED")');
    await expect(page.getByTestId("synthesis-inputs").textContent()).resolves.toContain("d_obs 66.630 m");
    await expect(page.getByTestId("badge-v-max").textContent()).resolves.toBe("Synthesized: v_max ≤ 86.4 km/h");
    // The demo answer has no checked speed candidate, so the studio refuses it and the terminal stays.
    await page.getByTestId("synthesis-apply").click();
    await page.waitForSelector('[data-testid="studio-toast-error"]:has-text("Repair overlay refused")');
    await expect(page.getByTestId("envelope-synthesis-panel").count()).resolves.toBe(1);
    await expect(page.getByTestId("safety-cage-header-badge").count()).resolves.toBe(0);
    await keepScreenshot(page, "scenario-web-demo-refused");

    await page.getByTestId("synthesis-close").click();
    await page.getByTestId("reset-fault-params-btn").click();
    await page.waitForSelector('[data-testid="safety-invariant-banner"]', { state: "detached" });
    await waitForStatus(page, "G-OP-001", "PROVEN");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("evaluates the compiled guard: decision 0 at 100 m and 6 at 30 m", async () => {
    const { page, errors } = await openStudio();
    await openDock(page);
    const value = (name: string) => page.getByTestId(`guard-row-${name}`).locator("dd").textContent();
    await page.waitForSelector('[data-testid="guard-row-Engine"] dd:has-text("wasm")');
    await expect(value("Decision")).resolves.toBe("0");
    await expect(value("MRM")).resolves.toBe("none");
    await expect(value("h(x)")).resolves.toBe("51.72 m");
    await page.getByTestId("guard-slider-distance").fill("30");
    await page.waitForSelector('[data-testid="guard-row-Decision"] dd:has-text("6")');
    await expect(value("MRM")).resolves.toBe("requested");
    await expect(value("h(x)")).resolves.toBe("-18.28 m");
    await expect(value("Proposed acceleration")).resolves.toBe("—");
    expect(errors).toEqual([]);
    await page.close();
  });
});
