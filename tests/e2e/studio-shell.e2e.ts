// The studio shell in web demo mode, where only a real browser shows the fault: framing of a
// newly loaded graph, toasts over the layout, committing into the default demo project, and
// the auditor persona facing the write controls.
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { collectPageErrors, keepScreenshot } from "./support/browser";
import { fixturesDir } from "./support/paths";
import { useDistSession } from "./support/session";
import { canvasZoom, createEmptyProject, loadTemplate, switchPersona, waitForCanvas, writeControls } from "./support/studio";

const session = useDistSession();

async function openStudio(): Promise<{ page: Page; errors: string[] }> {
  const page = await session.browser.newPage({ viewport: { width: 1440, height: 900 } });
  const errors = collectPageErrors(page);
  await page.goto(`${session.origin}/studio/`);
  await waitForCanvas(page, 14);
  return { page, errors };
}

async function pickInOutline(page: Page, nodeId: string): Promise<void> {
  await page.getByTestId(`studio-outline-node-${nodeId}`).click();
  await page.waitForSelector('[data-testid="gsn-canvas"][data-canvas-ready="true"]');
  await page.waitForFunction(() => {
    const el = document.querySelector(".react-flow__viewport") as HTMLElement;
    return new DOMMatrixReadOnly(getComputedStyle(el).transform).a === 1;
  });
}

const dimmedCards = (page: Page) => page.locator(".gsn-card.is-dimmed").count();

/** Ids of cards that lie (even partly) outside the canvas. */
async function cardsOutsideCanvas(page: Page): Promise<string[]> {
  const canvas = (await page.getByTestId("gsn-canvas").boundingBox())!;
  return page.locator('[data-testid^="studio-node-"]').evaluateAll(
    (cards, box) =>
      cards
        .filter((card) => {
          const r = card.getBoundingClientRect();
          return r.left < box.x - 1 || r.top < box.y - 1 || r.right > box.x + box.width + 1 || r.bottom > box.y + box.height + 1;
        })
        .map((card) => (card as HTMLElement).dataset.testid ?? ""),
    canvas,
  );
}

describe("studio shell in web demo mode", () => {
  it("drops a selection the new graph does not hold and frames every new graph once, large or small", async () => {
    const { page, errors } = await openStudio();
    await expect(canvasZoom(page)).resolves.toBeCloseTo(0.85, 2);

    // G-OP-004 is not in the phase-2 argument (17 nodes): nothing dimmed, framed on its root.
    await pickInOutline(page, "G-OP-004");
    await loadTemplate(page, "nonlinear-precision-servo-phase2", 17);
    await expect(dimmedCards(page)).resolves.toBe(0);
    await expect(page.locator(".gsn-card.is-selected").count()).resolves.toBe(0);
    await expect(canvasZoom(page)).resolves.toBeCloseTo(0.85, 2);
    await keepScreenshot(page, "studio-shell-phase2-framed");

    // A small graph gets the whole-graph fit: every card on screen.
    await pickInOutline(page, "Sn-SIMPLEX-RTA");
    await loadTemplate(page, "do178c-dal-a-fbw", 9);
    await expect(dimmedCards(page)).resolves.toBe(0);
    await expect(cardsOutsideCanvas(page)).resolves.toEqual([]);
    await keepScreenshot(page, "studio-shell-fbw-fitted");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("keeps a selection the new graph holds and still frames the graph", async () => {
    const { page, errors } = await openStudio();
    await pickInOutline(page, "G-OP-001");
    await loadTemplate(page, "openpilot-aeb-asil-d", 14);
    await expect(page.getByTestId("studio-node-G-OP-001").getAttribute("class")).resolves.toContain("is-selected");
    await expect(canvasZoom(page)).resolves.toBeCloseTo(0.85, 2);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("floats toasts over the page without moving the canvas", async () => {
    const { page, errors } = await openStudio();
    await page.getByTestId("studio-tools-toggle").click();
    const before = (await page.getByTestId("studio-center-viewport").boundingBox())!;
    for (const role of ["approver", "editor", "viewer", "admin"]) await switchPersona(page, role);
    // Toasts leave one by one every 7 s, so on a slow machine the first may be gone already.
    await expect(page.locator('[data-testid^="studio-toast-"]').count()).resolves.toBeGreaterThanOrEqual(3);
    const after = (await page.getByTestId("studio-center-viewport").boundingBox())!;
    expect(after).toEqual(before);
    // The strip lies over the body, below the header.
    const strip = (await page.getByTestId("studio-notification-strip").boundingBox())!;
    const header = (await page.locator(".studio-header").boundingBox())!;
    expect(strip.y).toBeGreaterThanOrEqual(header.y + header.height);
    expect(strip.height).toBeGreaterThan(90);
    await keepScreenshot(page, "studio-shell-toasts");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("commits a graph file into the default demo project at its revision", async () => {
    const { page, errors } = await openStudio();
    await page.getByTestId("studio-tools-toggle").click();
    await page.getByTestId("studio-ingest-toggle").click();
    await page.getByTestId("json-ingest-file").setInputFiles(join(fixturesDir, "gsn", "multi_context.json"));
    await page.waitForSelector('[data-testid="json-ingest-commit"]');
    await expect(page.getByTestId("json-ingest-panel").textContent()).resolves.toContain("Commit snapshot to project (R1)");
    await page.getByTestId("json-ingest-commit").click();
    await waitForCanvas(page, 12);
    const strip = (await page.getByTestId("studio-notification-strip").textContent()) ?? "";
    expect(strip).toContain("Snapshot committed (revision R2)");
    expect(strip).not.toContain("web_preview_revision_mismatch");
    await expect(page.getByTestId("studio-project-button").textContent()).resolves.toContain("Autoware AEB (ISO 26262 ASIL-D)");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("gives the auditor persona every write control disabled, and the administrator none", async () => {
    const { page, errors } = await openStudio();
    await createEmptyProject(page, "Steering case");
    const asAdmin = await writeControls(page);
    expect(asAdmin.map((c) => c.id)).toEqual(expect.arrayContaining(["studio-ingest-toggle", "canvas-upload-graph", "hub-create-submit", "hub-load-pump-review"]));
    expect(asAdmin.filter((c) => c.disabled)).toEqual([]);

    await switchPersona(page, "viewer");
    await expect(page.getByTestId("persona-switcher-trigger").textContent()).resolves.toContain("VIEWER");
    const asAuditor = await writeControls(page);
    expect(asAuditor.map((c) => c.id)).toEqual(asAdmin.map((c) => c.id));
    expect(asAuditor.filter((c) => !c.disabled || c.title !== "Unavailable for viewer role")).toEqual([]);
    await keepScreenshot(page, "studio-shell-auditor");
    expect(errors).toEqual([]);
    await page.close();
  });
});
