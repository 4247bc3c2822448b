// The temporal evidence panel and the signal oscilloscope in a plain browser: no job service,
// so the panel says so and refuses to submit, while the synthetic oscilloscope still animates.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { collectPageErrors, keepScreenshot } from "./support/browser";
import { useDistSession } from "./support/session";
import { waitForCanvas } from "./support/studio";

const session = useDistSession();

/** The canvas's pixels as a data URL: two different ones mean it was redrawn in between. */
const picture = (page: Page) =>
  page.getByTestId("signal-oscilloscope-canvas").evaluate((el) => (el as HTMLCanvasElement).toDataURL());

/** Red pixels above the FTTI line (at a quarter height), right of the limit's label. */
const redAboveLimit = (page: Page) =>
  page.getByTestId("signal-oscilloscope-canvas").evaluate((el) => {
    const canvas = el as HTMLCanvasElement;
    const data = canvas.getContext("2d")!.getImageData(180, 0, canvas.width - 180, 26).data;
    let red = 0;
    for (let i = 0; i < data.length; i += 4)
      if (data[i] > 180 && data[i + 1] < 120 && data[i + 2] < 120) red++;
    return red;
  });

describe("temporal evidence in web demo mode", () => {
  it("shows the job service unavailable and animates the timing node's red jitter", async () => {
    const page = await session.browser.newPage({ viewport: { width: 1440, height: 900 } });
    const errors = collectPageErrors(page);
    await page.goto(`${session.origin}/studio/`);
    await waitForCanvas(page, 14);
    await page.getByTestId("studio-outline-node-Sn-CAN-LATENCY").click();
    await page.waitForSelector('[data-testid="temporal-panel"]');
    await page.waitForSelector(
      '[data-testid="temporal-capability"]:has-text("Capability unavailable — web demo / backend yok")',
    );
    await page.getByRole("textbox", { name: "Temporal girdi" }).fill('{"schema_version": 1}');
    await expect(page.getByTestId("temporal-submit").isDisabled()).resolves.toBe(true);
    await expect(page.getByTestId("temporal-generation").textContent()).resolves.toMatch(
      /Taslak generation: 2$/,
    );

    // Each solution gets a panel of its own; a goal gets none.
    await page.getByTestId("studio-outline-node-Sn-RADAR").click();
    await page.waitForSelector('[data-testid="signal-oscilloscope"][data-category="perception"]');
    await expect(page.getByRole("textbox", { name: "Temporal girdi" }).inputValue()).resolves.toBe("");
    await expect(page.getByTestId("temporal-generation").textContent()).resolves.toMatch(
      /Taslak generation: 1$/,
    );
    await page.getByTestId("studio-outline-node-G-OP-001").click();
    await page.waitForSelector('[data-testid="inspector-node-id"]:has-text("G-OP-001")');
    await expect(page.getByTestId("temporal-panel").count()).resolves.toBe(0);
    await expect(page.getByTestId("signal-oscilloscope").count()).resolves.toBe(0);
    await page.getByTestId("studio-outline-node-Sn-CAN-LATENCY").click();
    await page.waitForSelector('[data-testid="signal-oscilloscope"][data-category="timing"]');
    await expect(page.getByRole("textbox", { name: "Temporal girdi" }).inputValue()).resolves.toBe("");

    const scope = page.getByTestId("signal-oscilloscope");
    await expect(scope.textContent()).resolves.toContain("Jitter trace");
    const first = await picture(page);
    await page.waitForTimeout(200);
    await expect(picture(page)).resolves.not.toBe(first);
    // A proven timing node keeps its jitter low and green; a stopping-margin breach takes its proof
    // and the jitter turns red and rises above the FTTI line.
    await expect(page.getByTestId("studio-node-Sn-CAN-LATENCY").getAttribute("data-status")).resolves.toBe(
      "PROVEN",
    );
    await expect(redAboveLimit(page)).resolves.toBe(0);
    await page.getByTestId("fault-dock-toggle-btn").click();
    await page.getByTestId("slider-road-friction").fill("0.5");
    await page.waitForSelector('[data-testid="studio-node-Sn-CAN-LATENCY"][data-status="UNPROVEN"]');
    await page.waitForTimeout(100);
    await expect(redAboveLimit(page)).resolves.toBeGreaterThan(0);
    await keepScreenshot(page, "temporal-web-demo-breach");

    expect(errors).toEqual([]);
    await page.close();
  });
});
