// Requirements ingest end to end: a real ReqIF export is uploaded through the workbench to the
// real engine (streamed, parsed as a job), reviewed, approved and committed to the canvas.
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { collectPageErrors, keepScreenshot, launchChromium } from "./support/browser";
import { hostBinary, startHost, stopHost, type RunningHost } from "./support/desktopHost";
import { fixturesDir } from "./support/paths";
import { waitForCanvas } from "./support/studio";

const EXPORT_FILE = join(fixturesDir, "reqif", "strictdoc-sample.reqif");
const EXPORT_OBJECTS = 18;
const AUTOWARE_NODES = 14;

let host: RunningHost | undefined;
let dataDir: string;
let browser: Browser;

async function openReqifWorkbench(page: Page): Promise<void> {
  if ((await page.getByTestId("studio-tools-row").count()) === 0)
    await page.getByTestId("studio-tools-toggle").click();
  await page.getByTestId("studio-reqif-open").click();
  await page.waitForSelector('[data-testid="reqif-workbench"]');
}

describe.runIf(existsSync(hostBinary))("requirements ingest against the real engine", () => {
  beforeAll(async () => {
    dataDir = await mkdtemp(join(tmpdir(), "talvek-reqif-e2e-"));
    host = await startHost(dataDir);
    browser = await launchChromium();
  }, 90000);

  afterAll(async () => {
    await browser?.close();
    await stopHost(host);
    if (dataDir) await rm(dataDir, { recursive: true, force: true });
  });

  it("streams an export to an engine job, reviews it and commits every item to the canvas", async () => {
    const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
    const errors = collectPageErrors(page);
    await page.goto(host!.launchUrl);
    await waitForCanvas(page, AUTOWARE_NODES, 60000);

    await openReqifWorkbench(page);
    // The engine's own sample: its bundled export parsed by the same reader.
    await page.waitForSelector('[data-testid="reqif-item-SG-AEB-01"]');
    await expect(page.getByTestId("reqif-item-SG-AEB-01").textContent()).resolves.toContain(
      "IBM DOORS Next 7.0.3",
    );

    await page.getByTestId("reqif-upload-input").setInputFiles(EXPORT_FILE);
    await page.waitForFunction(
      (count) =>
        document.querySelector('[data-testid="reqif-review-tab"]')?.textContent ===
        `Mapping review (${count})`,
      EXPORT_OBJECTS,
      { timeout: 30000 },
    );
    await expect(page.getByTestId("reqif-stream-progress").count()).resolves.toBe(0);
    await keepScreenshot(page, "reqif-ingest-review");

    const approve = page.locator('[data-testid^="reqif-approve-"]:not([data-testid="reqif-approve-high"])');
    await expect(approve.count()).resolves.toBe(EXPORT_OBJECTS);
    for (let i = 0; i < EXPORT_OBJECTS; i += 1) await approve.nth(i).click();
    await expect(page.getByTestId("reqif-approved-count").textContent()).resolves.toBe(
      `${EXPORT_OBJECTS} / ${EXPORT_OBJECTS}`,
    );
    await page.getByTestId("reqif-commit").click();

    await page.waitForSelector('[data-testid="reqif-workbench"]', { state: "detached" });
    await waitForCanvas(page, AUTOWARE_NODES + EXPORT_OBJECTS, 60000);
    await expect(page.getByTestId("studio-notification-strip").textContent()).resolves.toContain(
      `${EXPORT_OBJECTS} ReqIF items committed`,
    );
    await keepScreenshot(page, "reqif-ingest-committed");
    expect(errors).toEqual([]);
    await page.close();
  }, 180000);
});
