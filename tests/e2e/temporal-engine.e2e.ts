// Temporal evidence jobs end to end: the real host in browser window mode and the real engine's
// job service, driven from the node inspector of a solution node.
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { collectPageErrors, keepScreenshot, launchChromium } from "./support/browser";
import { hostBinary, startHost, stopHost, type RunningHost } from "./support/desktopHost";
import { waitForCanvas } from "./support/studio";

const NODE = "Sn-DECEL-LIMIT";

/** A braking model: 25 m/s towards a stop line 50 m away, braking latched by a fault input. */
const BRAKING_MODEL = {
  schema_version: 1,
  operation: "bounded_check",
  model: {
    tick_seconds: "1/10",
    states: [
      { name: "position", initial: "0" },
      { name: "velocity", initial: "25" },
      { name: "braking", type: "bool", initial: false },
    ],
    inputs: [{ name: "fault", type: "bool" }],
    updates: {
      position: "position + velocity * 1/10",
      velocity: "ite(braking, max(velocity - 13/20, 0), velocity)",
      braking: "braking or fault",
    },
    outputs: { fault: "fault", safe: "velocity <= 0" },
  },
  requirement: { kind: "invariant", condition: "position <= stop_line" },
  horizon: 20,
  constants: { stop_line: "50" },
  sources: [{ tick: 0, document_id: "REQ-BRK-7", start: 120, end: 188 }],
};

let host: RunningHost | undefined;
let dataDir: string | undefined;
let browser: Browser;

describe.runIf(existsSync(hostBinary))("temporal evidence jobs against the real engine", () => {
  beforeAll(async () => {
    dataDir = await mkdtemp(join(tmpdir(), "talvek-temporal-e2e-"));
    host = await startHost(dataDir);
    browser = await launchChromium();
  }, 90000);

  afterAll(async () => {
    await browser?.close();
    await stopHost(host);
    if (dataDir) await rm(dataDir, { recursive: true, force: true });
  });

  it("submits a braking model for a solution node and shows its result and replay trace", async () => {
    const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
    const errors = collectPageErrors(page);
    await page.goto(host!.launchUrl);
    await waitForCanvas(page, 14, 60000);
    await page.getByTestId(`studio-outline-node-${NODE}`).click();
    await page.waitForSelector('[data-testid="temporal-panel"]');
    await page.waitForSelector('[data-testid="temporal-capability"]:has-text("Kalıcı iş servisi hazır")');

    await page.getByRole("textbox", { name: "Temporal girdi" }).fill(JSON.stringify(BRAKING_MODEL, null, 2));
    await page.getByTestId("temporal-submit").click();
    await page.waitForSelector('[data-testid="temporal-job-id"]');
    const jobId = ((await page.getByTestId("temporal-job-id").textContent()) ?? "").replace(
      "Kayıtlı iş: ",
      "",
    );
    expect(jobId).not.toBe("");
    await expect(page.getByRole("listbox", { name: "Temporal iş geçmişi" }).textContent()).resolves.toContain(
      jobId,
    );

    await page.waitForSelector('[data-testid="temporal-state"]:has-text("succeeded")', { timeout: 30000 });
    await page.waitForSelector('[data-testid="temporal-result"]', { timeout: 10000 });
    const result = (await page.getByTestId("temporal-result").textContent()) ?? "";
    expect(result).toMatch(/Sonuç: (proved|holds_to_horizon|violated|unknown) · Solver: \w+ · Checker: \w+/);
    expect(result).toContain("Kapsam: bounded: ticks 0..20");
    const rows = page.getByTestId("temporal-trace-row");
    await expect(rows.count()).resolves.toBeGreaterThan(0);
    await expect(rows.first().locator("td").first().textContent()).resolves.toBe("0 / 0");
    await rows.first().getByRole("button", { name: "REQ-BRK-7:120–188" }).click();
    await expect(page.getByTestId("temporal-source").textContent()).resolves.toContain(
      '"document_id": "REQ-BRK-7"',
    );
    // Nothing was changed since the submission, so the job matches the draft.
    await expect(page.getByTestId("temporal-freshness").textContent()).resolves.not.toContain("stale");
    await expect(page.getByTestId("temporal-cancel").count()).resolves.toBe(0);
    await keepScreenshot(page, "temporal-job-result");

    // One more keystroke makes a new draft: the finished job no longer matches it.
    await page.getByRole("textbox", { name: "Temporal girdi" }).press("End");
    await page.getByRole("textbox", { name: "Temporal girdi" }).pressSequentially(" ");
    await page.waitForSelector('[data-testid="temporal-freshness"]:has-text("stale — eski sürüm")');
    expect(errors).toEqual([]);
    await page.close();
  });
});
