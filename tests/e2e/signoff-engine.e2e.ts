// Review sign-off end to end: the real host in browser window mode, the real engine, and the
// node inspector as each persona sees it.
import { existsSync } from "node:fs";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { collectPageErrors, keepScreenshot, launchChromium } from "./support/browser";
import { hostBinary, startHost, stopHost, type RunningHost } from "./support/desktopHost";
import { switchPersona, waitForCanvas } from "./support/studio";

const NODE = "Sn-DECEL-LIMIT";

let host: RunningHost | undefined;
let dataDir: string | undefined;
let browser: Browser;
let context: BrowserContext;

/** Sends a sign-off decision straight to the engine as `userId`, with the record it reads first. */
async function decideDirectly(page: Page, userId: string, action: string): Promise<number> {
  return page.evaluate(
    async ({ userId, action, node }) => {
      type Bridge = { invoke(command: string): Promise<{ base_url: string; token: string }> };
      const connection = await (globalThis as unknown as { __TALVEK_HOST__: Bridge }).__TALVEK_HOST__.invoke(
        "engine_connection",
      );
      const headers = {
        "Content-Type": "application/json",
        "X-Talvek-Token": connection.token,
        "X-Talvek-User-Id": userId,
      };
      const projects = (await (await fetch(`${connection.base_url}/v1/projects`, { headers })).json()) as {
        project_id: string;
      }[];
      const path = `${connection.base_url}/v1/projects/${projects[0].project_id}/nodes/${node}/signoff`;
      const record = await (await fetch(path, { headers })).json();
      const body = {
        action,
        ...record.authorization_context,
        expected_policy_generation: record.policy.policy_generation,
      };
      return (await fetch(path, { method: "POST", headers, body: JSON.stringify(body) })).status;
    },
    { userId, action, node: NODE },
  );
}

async function decide(page: Page, buttonId: string, rationale: string, status: string): Promise<void> {
  await page.getByTestId(buttonId).click();
  await page.getByTestId("signoff-rationale").fill(rationale);
  await page.getByTestId("btn-save-signoff").click();
  await page.waitForSelector(`[data-testid="signoff-status-badge"]:has-text("${status}")`);
  await page.waitForSelector('[data-testid="signoff-rationale-form"]', { state: "detached" });
}

/** The sign-off buttons the inspector offers now. */
function offeredActions(page: Page): Promise<string[]> {
  return page
    .locator('[data-testid="node-signoff-section"] [data-testid^="btn-"]')
    .evaluateAll((all) => all.map((el) => (el as HTMLElement).dataset.testid ?? ""));
}

describe.runIf(existsSync(hostBinary))("node sign-off against the real engine", () => {
  beforeAll(async () => {
    dataDir = await mkdtemp(join(tmpdir(), "talvek-signoff-e2e-"));
    host = await startHost(dataDir);
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: 1440, height: 900 }, acceptDownloads: true });
  }, 90000);

  afterAll(async () => {
    await context?.close();
    await browser?.close();
    await stopHost(host);
    if (dataDir) await rm(dataDir, { recursive: true, force: true });
  });

  it("takes a node from submission to approval across personas, then verifies and exports its chain", async () => {
    const page = await context.newPage();
    const errors = collectPageErrors(page);
    await page.goto(host!.launchUrl);
    await waitForCanvas(page, 14, 60000);
    // The first framing may leave the evidence below the visible canvas: pick it in the outline.
    await page.getByTestId(`studio-outline-node-${NODE}`).click();
    await page.waitForSelector('[data-testid="studio-node-inspector"]');
    await expect(page.getByTestId("inspector-node-id").textContent()).resolves.toBe(NODE);

    // The engineer submits for review; she may not then approve her own submission.
    await switchPersona(page, "editor");
    await page.waitForSelector('[data-testid="btn-submit-review"]');
    await expect(page.getByTestId("signoff-status-badge").textContent()).resolves.toContain("DRAFT");
    await decide(page, "btn-submit-review", "Deceleration limit evidence attached", "IN REVIEW");
    await expect(page.getByTestId("signoff-last-editor").textContent()).resolves.toContain("usr_engineer");
    await page.waitForSelector('[data-testid="signoff-separation-warning"]');
    await expect(offeredActions(page)).resolves.toEqual([]);
    await expect(decideDirectly(page, "usr_engineer", "APPROVE")).resolves.toBe(403);
    await keepScreenshot(page, "signoff-engineer-submitted");

    // The assessor approves.
    await switchPersona(page, "approver");
    await page.waitForSelector('[data-testid="btn-approve-node"]');
    await expect(offeredActions(page)).resolves.toEqual(["btn-approve-node", "btn-reject-node"]);
    await expect(page.getByTestId("signoff-separation-warning").count()).resolves.toBe(0);
    await decide(page, "btn-approve-node", "Independent review done", "APPROVED");
    await expect(page.getByTestId("signoff-last-approver").textContent()).resolves.toContain("usr_assessor");
    await page.waitForSelector('[data-testid="btn-revoke-node"]');

    // The auditor reads everything and may decide nothing.
    await switchPersona(page, "viewer");
    await page.waitForSelector('[data-testid="btn-revoke-node"]', { state: "detached" });
    await expect(offeredActions(page)).resolves.toEqual([]);
    await expect(page.getByTestId("signoff-status-badge").textContent()).resolves.toContain("APPROVED");
    await page.getByTestId("audit-trail-toggle").click();
    const trail = page.getByTestId("audit-trail-list").locator("li");
    await expect(trail.count()).resolves.toBe(2);
    await expect(trail.nth(0).textContent()).resolves.toContain("DRAFT → IN_REVIEW");
    await expect(trail.nth(1).textContent()).resolves.toContain("“Independent review done”");
    await expect(trail.nth(1).textContent()).resolves.toContain("Dr. Elena Vogt (Assessor) (approver)");

    await page.getByTestId("btn-verify-integrity").click();
    const verdict = page.getByTestId("verification-result");
    await verdict.waitFor();
    await expect(verdict.textContent()).resolves.toContain("SHA-256 integrity verified");
    await expect(verdict.textContent()).resolves.toContain("2 records");
    await expect(verdict.textContent()).resolves.toMatch(/Root: [0-9a-f]{24}…/);
    await keepScreenshot(page, "signoff-auditor-verified");

    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByTestId("btn-download-manifest").click(),
    ]);
    expect(download.suggestedFilename()).toMatch(new RegExp(`^audit-manifest-${NODE}-\\d{13}\\.json$`));
    const saved = await download.path();
    const manifest = JSON.parse(await readFile(saved, "utf8"));
    expect(manifest.node_id).toBe(NODE);
    expect(manifest.total_records).toBe(2);
    expect(manifest.entries.map((e: { action: string }) => e.action)).toEqual(["SUBMIT_REVIEW", "APPROVE"]);
    expect(errors).toEqual([]);
    await page.close();
  }, 180000);
});
