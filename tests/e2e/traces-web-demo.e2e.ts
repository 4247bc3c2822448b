// The servo reference views and the phase-2 trace in a plain browser (web demo mode), where the
// page's own reference model answers the run.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { collectPageErrors, keepScreenshot } from "./support/browser";
import { useDistSession } from "./support/session";
import { loadTemplate, waitForCanvas } from "./support/studio";
import { oscilloscopeRowsWithColour, setInitialAngle, STO_MARKER_RGB, waitForText } from "./support/traces";

const session = useDistSession();

async function openStudio(): Promise<{ page: Page; errors: string[] }> {
  const page = await session.browser.newPage({ viewport: { width: 1440, height: 1000 } });
  const errors = collectPageErrors(page);
  await page.goto(`${session.origin}/studio/`);
  await waitForCanvas(page, 14);
  return { page, errors };
}

describe("trace views in web demo mode", () => {
  it("shows the servo parameters and an empty sample plot on the servo reference preview", async () => {
    const { page, errors } = await openStudio();
    await loadTemplate(page, "civil-precision-servo-axis", 12);
    await expect(page.getByTestId("servo-oscilloscope").textContent()).resolves.toContain(
      "No telemetry; no plot or physical decision was produced.",
    );
    await page.getByTestId("servo-delay").focus();
    await page.keyboard.press("End");
    await expect(page.getByTestId("servo-fault-dock").textContent()).resolves.toContain(
      "Delay · 5 tick (10 ms)",
    );
    await expect(page.getByTestId("phase2-fault-dock").count()).resolves.toBe(0);
    await keepScreenshot(page, "traces-web-demo-servo");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("runs the reference model: fallback under the neural fault, then safe torque off below 0 rad", async () => {
    const { page, errors } = await openStudio();
    await loadTemplate(page, "nonlinear-precision-servo-phase2", 17);
    await page.getByTestId("phase2-inject-fault").check();
    await page.getByTestId("phase2-run").click();
    await waitForText(page, "phase2-mode", "ACTIVE_FALLBACK · Sampled");
    await waitForText(page, "phase2-sample-count", "11/11 samples · web_demo_unchecked/1");
    await expect(oscilloscopeRowsWithColour(page, 12, STO_MARKER_RGB)).resolves.toEqual([]);

    await page.getByTestId("phase2-inject-fault").uncheck();
    await setInitialAngle(page, 50);
    await page.getByTestId("phase2-run").click();
    await waitForText(page, "phase2-mode", "STO_REQUESTED · Hardware unverified");
    await waitForText(page, "phase2-sample-count", "11/11 samples · web_demo_unchecked/1");
    expect((await oscilloscopeRowsWithColour(page, 12, STO_MARKER_RGB)).length).toBeGreaterThan(20);
    await keepScreenshot(page, "traces-web-demo-phase2");
    expect(errors).toEqual([]);
    await page.close();
  });
});
