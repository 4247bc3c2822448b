// Helpers that act on the studio the way a user does, shared by the web demo and engine specs.
import type { Page } from "playwright-core";

export async function waitForCanvas(page: Page, nodeCount: number, timeout = 20000): Promise<void> {
  await page.waitForSelector(`[data-testid="gsn-canvas"][data-canvas-ready="true"][data-canvas-node-count="${nodeCount}"]`, { timeout });
}

/** The canvas's current zoom, read from the viewport layer's transform. */
export function canvasZoom(page: Page): Promise<number> {
  return page.locator(".react-flow__viewport").evaluate((el) => new DOMMatrixReadOnly(getComputedStyle(el).transform).a);
}

export async function switchPersona(page: Page, role: string): Promise<void> {
  if ((await page.getByTestId("studio-tools-row").count()) === 0) await page.getByTestId("studio-tools-toggle").click();
  await page.getByTestId("persona-switcher-trigger").click();
  await page.getByTestId(`persona-option-${role}`).click();
}

export async function loadTemplate(page: Page, templateId: string, nodeCount: number): Promise<void> {
  await page.getByTestId("studio-project-button").click();
  await page.getByTestId("hub-tab-templates").click();
  await page.getByTestId(`hub-load-${templateId}`).click();
  await waitForCanvas(page, nodeCount);
}

export async function createEmptyProject(page: Page, title: string): Promise<void> {
  await page.getByTestId("studio-project-button").click();
  await page.getByTestId("hub-tab-create").click();
  await page.getByTestId("hub-create-title").fill(title);
  await page.getByTestId("hub-create-submit").click();
  await page.waitForSelector('[data-testid="canvas-empty-state"]');
}

export interface WriteControlState {
  id: string;
  disabled: boolean;
  title: string | null;
}

/**
 * Every control that would change a project, as the page shows it now: the ingest tool, the
 * empty canvas's upload, and in the hub every template load and the create button (after a
 * title is typed). Leaves the hub closed.
 */
export async function writeControls(page: Page): Promise<WriteControlState[]> {
  const read = async (selector: string): Promise<WriteControlState[]> =>
    page.locator(selector).evaluateAll((all) =>
      all.map((el) => ({ id: (el as HTMLElement).dataset.testid ?? "", disabled: (el as HTMLButtonElement).disabled, title: el.getAttribute("title") })),
    );
  if ((await page.getByTestId("studio-tools-row").count()) === 0) await page.getByTestId("studio-tools-toggle").click();
  const found = [...(await read('[data-testid="studio-ingest-toggle"]')), ...(await read('[data-testid="canvas-upload-graph"]'))];
  await page.getByTestId("studio-project-button").click();
  await page.getByTestId("hub-tab-templates").click();
  found.push(...(await read('[data-testid^="hub-load-"]')));
  await page.getByTestId("hub-tab-create").click();
  await page.getByTestId("hub-create-title").fill("Auditor attempt");
  found.push(...(await read('[data-testid="hub-create-submit"]')));
  await page.getByTestId("hub-create-title").fill("");
  await page.getByTestId("project-hub-close").click();
  return found;
}
