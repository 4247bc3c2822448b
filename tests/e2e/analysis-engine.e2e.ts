// Analysis runs, run history, time machine, compliance matrix and the printed audit report,
// driven in Chromium against the real host and engine.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { collectPageErrors, keepScreenshot, launchChromium } from "./support/browser";
import { hostBinary, startHost, stopHost, type RunningHost } from "./support/desktopHost";
import { artifactsDir } from "./support/paths";
import { loadTemplate, waitForCanvas } from "./support/studio";

let host: RunningHost | undefined;
let dataDir = "";
let browser: Browser;
let context: BrowserContext;
let page: Page;
let errors: string[];
const saved = join(artifactsDir, "analysis-engine");

const toastTexts = () => page.getByTestId("studio-notification-strip").textContent();

async function waitForToast(text: string): Promise<void> {
  await page.waitForFunction(
    (wanted) =>
      document.querySelector('[data-testid="studio-notification-strip"]')?.textContent?.includes(wanted),
    text,
    { timeout: 20000 },
  );
}

async function openTools(): Promise<void> {
  if ((await page.getByTestId("studio-tools-row").count()) === 0)
    await page.getByTestId("studio-tools-toggle").click();
}

/** Clicks `trigger` and saves what the page downloads under the name it suggests. */
async function download(trigger: () => Promise<void>): Promise<{ name: string; path: string }> {
  const [file] = await Promise.all([page.waitForEvent("download"), trigger()]);
  const path = join(saved, file.suggestedFilename());
  await file.saveAs(path);
  return { name: file.suggestedFilename(), path };
}

const zipEntries = (path: string) => execFileSync("unzip", ["-Z1", path]).toString().trim().split("\n");
const zipText = (path: string, entry: string) => execFileSync("unzip", ["-p", path, entry]).toString();
const diffTotal = () => page.getByTestId("diff-total").textContent();

let auditZip = "";

describe.runIf(existsSync(hostBinary))("analysis against the real engine", () => {
  beforeAll(async () => {
    await rm(saved, { recursive: true, force: true });
    await mkdir(saved, { recursive: true });
    dataDir = await mkdtemp(join(tmpdir(), "talvek-analysis-e2e-"));
    host = await startHost(dataDir);
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: 1440, height: 900 }, acceptDownloads: true });
    page = await context.newPage();
    errors = collectPageErrors(page);
    await page.goto(host.launchUrl);
    await waitForCanvas(page, 14, 60000);
  }, 90000);

  afterAll(async () => {
    await context?.close();
    await browser?.close();
    await stopHost(host);
    if (dataDir !== "") await rm(dataDir, { recursive: true, force: true });
  });

  it("a gap scan on the pump review marks U on the canvas and in the palette's Gaps filter", async () => {
    await loadTemplate(page, "pump-review", 6);
    await expect(page.getByTestId("studio-node-U").getAttribute("data-status")).resolves.not.toBe("GAP");
    await page.getByTestId("actionbar-scan-gaps-btn").click();
    await page.waitForSelector('[data-testid="studio-node-U"][data-status="GAP"]');
    await waitForToast("1 modeled gaps highlighted on the canvas.");
    await expect(toastTexts()).resolves.toContain("Gaps Scan Complete");

    await page.keyboard.press("Control+K");
    await page.getByTestId("search-filter-gaps").click();
    const results = await page
      .locator('[data-testid^="search-result-"]')
      .evaluateAll((all) => all.map((el) => (el as HTMLElement).dataset.testid));
    expect(results).toEqual(["search-result-U"]);
    await keepScreenshot(page, "analysis-gap-scan-palette");
    await page.keyboard.press("Escape");
  });

  it("an impact simulation invalidating the shared evidence reports every claim above it", async () => {
    await page.getByTestId("actionbar-simulate-fault-btn").click();
    await expect(page.getByTestId("simulation-claim-select").inputValue()).resolves.toBe("G");
    await expect(page.getByTestId("simulation-evidence-select").inputValue()).resolves.toBe("E");
    await page.getByTestId("simulate-impact-btn").click();
    // G, G1 and G2 all rest on E; invalidating it leaves none of them a value.
    await waitForToast("Fault scenario complete: 3 affected claims, 3 missing numerical values.");
    await expect(page.getByTestId("simulation-form").count()).resolves.toBe(0);
  });

  it("the audit export downloads a ZIP with its manifest, graph and drawing", async () => {
    await openTools();
    const file = await download(() => page.getByTestId("actionbar-export-audit-btn").click());
    expect(file.name).toMatch(/^talvek-v-audit-.+-G\.zip$/);
    const entries = zipEntries(file.path);
    expect(entries).toEqual(expect.arrayContaining(["manifest.json", "graph.json", "argument.svg"]));
    const manifest = JSON.parse(zipText(file.path, "manifest.json")) as {
      claim_id: string;
      trusted: boolean;
    };
    expect(manifest).toMatchObject({ claim_id: "G", trusted: false });
    expect(zipText(file.path, "argument.svg")).toContain("<svg");
    await waitForToast("Audit ZIP containing GSN SVG and JSON downloaded after package checks.");
    auditZip = file.path;
  });

  it("the run history lists every run, and each download is the engine's artifact", async () => {
    await openTools();
    await expect(page.getByTestId("actionbar-run-count").textContent()).resolves.toBe("3");
    await page.getByTestId("actionbar-run-history-btn").click();
    const modal = page.getByTestId("run-history-modal");
    await expect(modal.locator("h2").textContent()).resolves.toBe("Execution & Audit Run History (3)");
    const cards = modal.locator('[data-testid^="run-card-"]');
    const operations = await cards.locator("strong").allTextContents();
    expect(operations).toEqual(["Gap scan", "Fault simulation", "Audit export"]);
    await keepScreenshot(page, "analysis-run-history");

    const names: string[] = [];
    for (let i = 0; i < 3; i += 1) {
      const file = await download(() => cards.nth(i).getByRole("button").click());
      names.push(file.name);
      if (operations[i] === "Fault simulation") {
        const artifact = JSON.parse(await readFile(file.path, "utf8")) as {
          format: string;
          payload: { affected_claims: { after: { value: string | null } }[] };
        };
        expect(artifact.format).toBe("capa-exact/1");
        expect(artifact.payload.affected_claims).toHaveLength(3);
        expect(artifact.payload.affected_claims.filter((c) => c.after.value === null)).toHaveLength(3);
      }
      if (operations[i] === "Audit export") expect(zipEntries(file.path)).toContain("manifest.json");
    }
    expect(names.map((n) => n.replace(/^run-.+\./, "run-*."))).toEqual([
      "run-*.json",
      "run-*.json",
      "run-*.zip",
    ]);
    await waitForToast("Download completed.");
    await modal.getByRole("button", { name: "Close" }).click();
  });

  it("the time machine counts the changes between two real snapshots of an imported graph", async () => {
    const graph = JSON.parse(zipText(auditZip, "graph.json")) as {
      revision: number;
      nodes: Array<{ id: string; statement: string; uncertain_value?: { interval: { lower: string } } }>;
    };
    graph.revision += 1;
    graph.nodes = graph.nodes.filter((n) => n.id !== "U");
    graph.nodes.find((n) => n.id === "E")!.uncertain_value!.interval.lower = "3/5";
    graph.nodes.find((n) => n.id === "G2")!.statement = "Synthetic diagnostic claim, reworded";
    graph.nodes.push({ id: "G3", statement: "Synthetic added claim" } as never);
    Object.assign(graph.nodes.at(-1)!, { revision: 1, kind: "goal" });

    await openTools();
    await page.getByTestId("studio-ingest-toggle").click();
    await page.getByTestId("json-ingest-file").setInputFiles({
      name: "pump-r2.json",
      mimeType: "application/json",
      buffer: Buffer.from(JSON.stringify(graph)),
    });
    await page.getByTestId("json-ingest-commit").click();
    await waitForCanvas(page, 6);
    await waitForToast("Snapshot committed");

    await page.keyboard.press("Control+d");
    await page.waitForSelector('[data-testid="timeline-diff-bar"]');
    const labels = await page.getByTestId("diff-base-select").locator("option").allTextContents();
    expect(labels).toHaveLength(2);
    expect(labels[0]).toMatch(/^R1: synthetic-pump-review \([0-9a-f]{6}\)$/);
    expect(labels[1]).toMatch(/^R2: synthetic-pump-review \([0-9a-f]{6}\)$/);
    // Added G3, removed U, shifted E, reworded G2.
    await expect(diffTotal()).resolves.toBe("Total Diffs: 4");
    await expect(page.getByTestId("diff-added-badge").textContent()).resolves.toBe(" +1 Added");
    await expect(page.getByTestId("diff-modified-badge").textContent()).resolves.toBe(" ~2 Shift");
    await expect(page.getByTestId("diff-details-E").textContent()).resolves.toBe(
      "Tolerans kayması: [1/2, 3/4] ➔ [3/5, 3/4]",
    );
    await page.getByTestId("diff-only-toggle-btn").click();
    // Unchanged cards fade out; changed ones stay fully drawn.
    const opacityOf = (id: string) =>
      page.waitForFunction(
        ([nodeId, wanted]) => {
          const card = document.querySelector(`[data-testid="studio-node-${nodeId}"]`);
          const frame = card?.closest(".react-flow__node");
          return frame !== null && frame !== undefined && getComputedStyle(frame).opacity === wanted;
        },
        [id, id === "G" ? "0.15" : "1"],
      );
    await opacityOf("G");
    await opacityOf("E");
    await keepScreenshot(page, "analysis-time-machine-snapshots");
    await page.getByTestId("diff-only-toggle-btn").click();
    await page.getByTestId("diff-close-btn").click();
  });

  it("the diff bar on the OpenPilot graph shows the three scripted comparisons", async () => {
    await loadTemplate(page, "openpilot-aeb-asil-d", 14);
    await page.keyboard.press("Control+d");
    const target = page.getByTestId("diff-target-select");
    // The base does not change the scripted result; it only has to differ from the target.
    await page.getByTestId("diff-base-select").selectOption("R3-REPAIRED");
    await target.selectOption("R1-BASELINE");
    await expect(diffTotal()).resolves.toBe("Total Diffs: 5");
    await page.getByTestId("diff-base-select").selectOption("R1-BASELINE");
    await target.selectOption("R2-DRIFT");
    await expect(diffTotal()).resolves.toBe("Total Diffs: 12");
    await expect(page.getByTestId("diff-degraded-badge").textContent()).resolves.toBe(
      " -12 Violated (UNPROVEN)",
    );
    await expect(page.getByTestId("diff-details-Sn-RADAR").textContent()).resolves.toBe(
      "Güvenlik kaybı: PROVEN ➔ UNPROVEN",
    );
    await keepScreenshot(page, "analysis-time-machine-drift");
    await target.selectOption("R3-REPAIRED");
    await expect(diffTotal()).resolves.toBe("Total Diffs: 0");
    await expect(page.getByTestId("diff-degraded-badge").count()).resolves.toBe(0);
    await page.getByTestId("diff-close-btn").click();
    await expect(page.getByTestId("timeline-diff-bar").count()).resolves.toBe(0);
  });

  it("the compliance tab and the audit report render, and the report prints to a clean PDF", async () => {
    await page.getByTestId("studio-view-compliance").click();
    const rows = page.locator('[data-testid^="matrix-row-"]');
    await expect(rows.count()).resolves.toBe(4);
    await page.getByTestId("matrix-search").fill("clause 7");
    await expect(
      rows.evaluateAll((all) => all.map((el) => (el as HTMLElement).dataset.testid)),
    ).resolves.toEqual(["matrix-row-CMP-OP-02", "matrix-row-CMP-OP-03"]);
    await page.getByTestId("matrix-search").fill("");
    await keepScreenshot(page, "analysis-compliance-matrix");

    await page.getByTestId("matrix-export-audit-btn").click();
    const report = page.getByTestId("audit-report");
    await expect(report.locator("h1").textContent()).resolves.toBe("QUORVELIN MODELED CLAIM-EVIDENCE REPORT");
    const reportRows = await report.locator('[data-testid^="audit-row-"]').count();
    expect(reportRows).toBeGreaterThan(0);
    await keepScreenshot(page, "analysis-audit-report");

    await page.emulateMedia({ media: "print" });
    await expect(page.getByTestId("studio-shell").isVisible()).resolves.toBe(false);
    await expect(report.locator(".audit-toolbar").isVisible()).resolves.toBe(false);
    const pdf = join(saved, "audit-report.pdf");
    await page.pdf({ path: pdf, format: "A4", printBackground: true });
    await page.emulateMedia({ media: "screen" });
    execFileSync("pdftoppm", ["-png", "-r", "60", pdf, join(saved, "audit-report-page")]);
    const pages = (await readdir(saved)).filter((f) => f.startsWith("audit-report-page"));
    expect(pages.length).toBeGreaterThan(0);
    const text = execFileSync("pdftotext", [pdf, "-"]).toString().replace(/\s+/g, " ");
    // The title may break after its hyphen, which the text extraction drops.
    expect(text.replace("CLAIM-EVIDENCE", "CLAIMEVIDENCE")).toContain(
      "QUORVELIN MODELED CLAIMEVIDENCE REPORT",
    );
    expect(text).toContain("G-OP-001");
    expect(text).not.toContain("Print / Save PDF");

    await page.getByTestId("audit-close-btn").click();
    await page.getByTestId("matrix-inspect-CMP-OP-03").click();
    await page.waitForSelector('[data-testid="studio-workbench"]');
    await expect(page.getByTestId("studio-node-G-OP-003").getAttribute("class")).resolves.toContain(
      "is-selected",
    );
    expect(errors).toEqual([]);
  });
});
