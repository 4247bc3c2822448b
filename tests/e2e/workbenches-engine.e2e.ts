// The planner workbench and the contract studio against the real engine, through the real host
// in browser window mode: the engine's evaluation injects the breach, its scanner reads the
// bundled planner header, and its Z3 verdict is drawn on the canvas.
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { collectPageErrors, keepScreenshot, launchChromium } from "./support/browser";
import { hostBinary, startHost, stopHost, type RunningHost } from "./support/desktopHost";

let host: RunningHost | undefined;
let dataDir: string;
let browser: Browser;
let context: BrowserContext;
// One context for the file: the launch key is traded for the cookie once.
let keyTraded = false;

async function openStudio(page: Page): Promise<void> {
  const launchUrl = host!.launchUrl;
  await page.goto(keyTraded ? `${new URL(launchUrl).origin}/desktop/` : launchUrl);
  keyTraded = true;
  await page.waitForSelector(
    '[data-testid="gsn-canvas"][data-canvas-ready="true"][data-canvas-node-count="14"]',
    {
      timeout: 60000,
    },
  );
  await page.getByTestId("studio-tools-toggle").click();
}

describe.runIf(existsSync(hostBinary))("workbenches against the real engine", () => {
  beforeAll(async () => {
    dataDir = await mkdtemp(join(tmpdir(), "talvek-workbench-e2e-"));
    host = await startHost(dataDir);
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  }, 90000);

  afterAll(async () => {
    await context?.close();
    await browser?.close();
    await stopHost(host);
    if (dataDir) await rm(dataDir, { recursive: true, force: true });
  });

  it("injects the engine's breach from the quick-breach button and scans the bundled header", async () => {
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await openStudio(page);
    await page.getByTestId("studio-autoware-open").click();
    // The engine's own parameter file: its YAML is the ROS 2 file, not the demo's five lines.
    await page.getByTestId("autoware-tab-yaml").click();
    await page.waitForFunction(() =>
      document.querySelector('[data-testid="autoware-yaml"]')?.textContent?.includes("ros__parameters"),
    );
    await page.getByTestId("autoware-tab-cpp_scanner").click();
    await page.waitForSelector('[data-testid="autoware-scan-result"]');
    const scanned = (await page.getByTestId("autoware-scan-result").textContent()) ?? "";
    expect(scanned).toContain("obstacle_stop_planner_node.hpp");
    expect(scanned).toContain("stop_planner.stop_position.max_longitudinal_margin");
    expect(scanned).not.toContain("commented_out_margin");
    await keepScreenshot(page, "workbench-engine-scanner");

    await page.getByTestId("autoware-tab-params").click();
    await page.getByTestId("autoware-quick-breach").click();
    await page.waitForSelector('[data-testid="autoware-fault-banner"]');
    await expect(page.getByTestId("autoware-workbench").count()).resolves.toBe(0);
    expect(await page.getByTestId("autoware-fault-banner").textContent()).toContain("2.0m");
    await expect(page.getByTestId("studio-autoware-open").getAttribute("data-tone")).resolves.toBe("alert");
    expect(await page.getByTestId("studio-autoware-open").textContent()).toContain("BREACH");
    await expect(page.getByTestId("studio-node-Sn-DECEL-LIMIT").getAttribute("data-status")).resolves.toBe(
      "UNPROVEN",
    );
    await keepScreenshot(page, "workbench-engine-breach");
    expect(errors).toEqual([]);
    await page.close();
  }, 120000);

  it("checks the legacy camera with Z3 and marks the mismatch on a canvas edge", async () => {
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await openStudio(page);
    await page.getByTestId("studio-contract-open").click();
    await expect(page.getByText("[Client Demo Mode", { exact: false }).count()).resolves.toBe(0);
    await page.getByTestId("contract-verify").click();
    await page.waitForSelector('[data-testid="contract-mismatch"]');
    const box = (await page.getByTestId("contract-counterexample").textContent()) ?? "";
    expect(box).toContain("latency_ms:");
    expect(box).toContain("Target: ≤ 15 ms; counterexample: 18 ms");
    expect(await page.getByTestId("contract-violated").textContent()).toContain("latency_ms <= 15 ms");
    await page.getByTestId("contract-logs-toggle").click();
    expect(await page.getByTestId("contract-logs").textContent()).toMatch(/Result digest: [0-9a-f]{64}/);
    await keepScreenshot(page, "workbench-engine-contract");

    await page.getByTestId("contract-highlight").click();
    const label = page.locator(".react-flow__edge-text", {
      hasText: "Contract mismatch: latency drift (18 ms > 15 ms)",
    });
    await label.first().waitFor();
    await expect(page.getByTestId("studio-contract-open").getAttribute("data-tone")).resolves.toBe("alert");
    expect(await page.getByTestId("studio-contract-open").textContent()).toContain("MISMATCH");
    await keepScreenshot(page, "workbench-engine-contract-canvas");
    expect(errors).toEqual([]);
    await page.close();
  }, 120000);
});
