// The desktop path end to end: the real host in browser window mode starts the real engine on a
// fresh data folder, and the desktop page brings the studio up against it.
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { collectPageErrors, keepScreenshot, launchChromium } from "./support/browser";
import { hostBinary, startHost, stopHost, type RunningHost } from "./support/desktopHost";
import { createEmptyProject, switchPersona, writeControls } from "./support/studio";

const AUTOWARE_TITLE = "Autoware AEB (ISO 26262 ASIL-D)";

let host: RunningHost | undefined;
let dataDir: string;
let browser: Browser;
let launchUrl: string;
// One context for the whole file: the launch key can be traded for the cookie only once.
let context: BrowserContext;
let keyTraded = false;

/** The desktop page: through the launch key the first time, by the cookie after that. */
async function openDesktop(page: Page): Promise<void> {
  await page.goto(keyTraded ? `${new URL(launchUrl).origin}/desktop/` : launchUrl);
  keyTraded = true;
}

async function waitForStudio(page: Page, nodeCount: number): Promise<void> {
  await page.waitForSelector(
    `[data-testid="gsn-canvas"][data-canvas-ready="true"][data-canvas-node-count="${nodeCount}"]`,
    {
      timeout: 60000,
    },
  );
}

async function savedProjectCount(page: Page): Promise<string> {
  await page.getByTestId("studio-project-button").click();
  const label = (await page.getByTestId("hub-tab-saved").textContent()) ?? "";
  await page.getByTestId("project-hub-close").click();
  return label;
}

describe.runIf(existsSync(hostBinary))("desktop path against the real engine", () => {
  beforeAll(async () => {
    dataDir = await mkdtemp(join(tmpdir(), "talvek-desktop-e2e-"));
    host = await startHost(dataDir);
    launchUrl = host.launchUrl;
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  }, 90000);

  afterAll(async () => {
    await context?.close();
    await browser?.close();
    await stopHost(host);
    if (dataDir) await rm(dataDir, { recursive: true, force: true });
  });

  it("creates the Autoware project on first start, keeps it on reload, and reloads into the first of two projects", async () => {
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await openDesktop(page);
    await waitForStudio(page, 14);
    await expect(page.getByTestId("studio-project-button").textContent()).resolves.toContain(AUTOWARE_TITLE);
    await expect(page.getByTestId("actionbar-target-claim-select").inputValue()).resolves.toBe("G-OP-001");
    await expect(savedProjectCount(page)).resolves.toContain("(1)");
    // Inside the desktop page there is no switch to the older viewer.
    await page.getByTestId("studio-tools-toggle").click();
    await expect(page.getByTestId("studio-demo-view").count()).resolves.toBe(0);
    await keepScreenshot(page, "desktop-engine-first-start");

    // The launch key was traded for a cookie; the page itself reloads without it.
    const pageUrl = new URL(launchUrl);
    await page.goto(`${pageUrl.origin}/desktop/`);
    await waitForStudio(page, 14);
    await expect(savedProjectCount(page)).resolves.toContain("(1)");
    await expect(page.getByTestId("actionbar-target-claim-select").inputValue()).resolves.toBe("G-OP-001");
    await keepScreenshot(page, "desktop-engine-reloaded");

    await page.getByTestId("studio-project-button").click();
    await page.getByTestId("hub-tab-create").click();
    await page.getByTestId("hub-create-title").fill("Steering assurance case");
    await page.getByTestId("hub-create-submit").click();
    await page.waitForSelector('[data-testid="canvas-empty-state"]');
    await expect(page.getByTestId("studio-project-button").textContent()).resolves.toContain(
      "Steering assurance case",
    );
    await expect(page.getByTestId("actionbar-target-claim-select").inputValue()).resolves.toBe("");
    await keepScreenshot(page, "desktop-engine-second-project");

    await page.reload();
    await waitForStudio(page, 14);
    await expect(page.getByTestId("studio-project-button").textContent()).resolves.toContain(AUTOWARE_TITLE);
    await expect(savedProjectCount(page)).resolves.toContain("(2)");
    await keepScreenshot(page, "desktop-engine-two-projects");
    expect(errors).toEqual([]);
    await page.close();
  }, 180000);

  it("repairs a friction breach with the engine's checked speed candidate and withdraws it on the next slider move", async () => {
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await openDesktop(page);
    await waitForStudio(page, 14);
    const status = (id: string) => page.getByTestId(`studio-node-${id}`).getAttribute("data-status");
    await page.getByTestId("fault-dock-toggle-btn").click();

    // The compiled guard runs inside the desktop page's content policy too.
    const guard = (name: string) => page.getByTestId(`guard-row-${name}`).locator("dd").textContent();
    await page.waitForSelector('[data-testid="guard-row-Engine"] dd:has-text("wasm")', { timeout: 20000 });
    await expect(guard("Decision")).resolves.toBe("0");
    await page.getByTestId("guard-slider-distance").fill("30");
    await page.waitForSelector('[data-testid="guard-row-Decision"] dd:has-text("6")');

    await page.getByTestId("slider-road-friction").fill("0.5");
    await page.waitForSelector('[data-testid="safety-invariant-banner"]');
    for (const id of ["Sn-FRICTION", "G-OP-001", "G-OP-003"])
      await expect(status(id)).resolves.toBe("UNPROVEN");

    await page.getByTestId("banner-synthesize-cegis-btn").click();
    await page.waitForSelector(
      '[data-testid="synthesis-status"]:has-text("CHECK COMPLETE · CANDIDATE ACCEPTED")',
      { timeout: 20000 },
    );
    await expect(page.getByTestId("synthesis-log").textContent()).resolves.toContain("Synthesized v_max");
    await keepScreenshot(page, "desktop-engine-synthesis");
    await page.getByTestId("synthesis-apply").click();
    await page.waitForSelector('[data-testid="envelope-synthesis-panel"]', { state: "detached" });
    await page.waitForSelector('[data-testid="safety-cage-header-badge"]');
    await expect(page.getByTestId("safety-cage-header-badge").textContent()).resolves.toContain(
      "CHECKED ENVELOPE OVERLAY · trusted=false",
    );
    await expect(page.getByTestId("safety-invariant-banner").count()).resolves.toBe(0);
    for (const id of ["Sn-DECEL-LIMIT", "G-OP-003", "G-OP-001"])
      await expect(status(id)).resolves.toBe("PROVEN");
    await expect(page.getByTestId("badge-dock-v-max").textContent()).resolves.toMatch(
      /^Checked speed envelope: \d+\.\d km\/h$/,
    );

    await page.getByTestId("slider-can-latency").fill("3");
    await page.waitForSelector('[data-testid="safety-cage-header-badge"]', { state: "detached" });
    await expect(page.getByTestId("badge-dock-v-max").count()).resolves.toBe(0);
    expect(errors).toEqual([]);
    await page.close();
  }, 120000);

  it("gives the auditor persona every write control disabled against the engine, and the administrator none", async () => {
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await openDesktop(page);
    await waitForStudio(page, 14);
    await createEmptyProject(page, "Auditor walk-through");
    const asAdmin = await writeControls(page);
    expect(asAdmin.map((c) => c.id)).toEqual(
      expect.arrayContaining([
        "studio-ingest-toggle",
        "canvas-upload-graph",
        "hub-create-submit",
        "hub-load-autoware-aeb-first-run",
      ]),
    );
    expect(asAdmin.filter((c) => c.disabled)).toEqual([]);

    await switchPersona(page, "viewer");
    const asAuditor = await writeControls(page);
    expect(asAuditor.map((c) => c.id)).toEqual(asAdmin.map((c) => c.id));
    expect(asAuditor.filter((c) => !c.disabled || c.title !== "Unavailable for viewer role")).toEqual([]);
    // Reading stays open: the auditor can still open the first project from the hub.
    await page.getByTestId("studio-project-button").click();
    await page.getByTestId("hub-tab-saved").click();
    await page.locator('[data-testid^="hub-project-"]').first().click();
    await waitForStudio(page, 14);
    await keepScreenshot(page, "desktop-engine-auditor");
    expect(errors).toEqual([]);
    await page.close();
  }, 180000);

  it("shows the engine's 50 validation problems as each distinct message once with its places", async () => {
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await openDesktop(page);
    await waitForStudio(page, 14);
    const nodes = Array.from({ length: 60 }, (_, i) => ({
      id: `N-${i}`,
      revision: 1,
      kind: "claim",
      statement: `Node ${i}`,
    }));
    const graph = { schema_version: "0.5", graph_id: "all-wrong", revision: 1, nodes, edges: [] };
    await page.getByTestId("studio-tools-toggle").click();
    await page.getByTestId("studio-ingest-toggle").click();
    await page.getByTestId("json-ingest-file").setInputFiles({
      name: "all-wrong.json",
      mimeType: "application/json",
      buffer: Buffer.from(JSON.stringify(graph)),
    });
    await page.getByTestId("json-ingest-commit").click();
    const toast = page.getByTestId("studio-toast-error");
    await toast.waitFor();
    await expect(toast.locator(".toast__message").textContent()).resolves.toBe(
      'Doğrulama Hatası (422 Unprocessable): unknown node kind "claim" (nodes[0].kind, nodes[1].kind, … and 48 more)',
    );
    // The argument on screen is still the one before the refused commit.
    await waitForStudio(page, 14);
    await keepScreenshot(page, "desktop-engine-validation-list");
    expect(errors).toEqual([]);
    await page.close();
  }, 180000);
});
