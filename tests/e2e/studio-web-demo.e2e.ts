// The studio in a plain browser (web demo mode), driven the way a user would: the fixture
// argument, search and focus, languages, a hub template, a file ingest and image exports.
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { collectPageErrors, keepScreenshot } from "./support/browser";
import { cornersOf, hexColour, pngPixels, pngSize } from "./support/images";
import { artifactsDir, fixturesDir } from "./support/paths";
import { useDistSession } from "./support/session";

const session = useDistSession();

async function openStudio(): Promise<{ page: Page; errors: string[] }> {
  const page = await session.browser.newPage({
    viewport: { width: 1440, height: 900 },
    acceptDownloads: true,
  });
  const errors = collectPageErrors(page);
  await page.goto(`${session.origin}/studio/`);
  await waitForCanvas(page, 14);
  return { page, errors };
}

async function waitForCanvas(page: Page, nodeCount: number): Promise<void> {
  await page.waitForSelector(
    `[data-testid="gsn-canvas"][data-canvas-ready="true"][data-canvas-node-count="${nodeCount}"]`,
    {
      timeout: 20000,
    },
  );
}

const cards = (page: Page) => page.locator('[data-testid^="studio-node-"]');

/** Commits a graph through the JSON ingest panel into the pump review project. */
async function ingestGraph(page: Page, graphId: string, graph: { nodes: unknown[]; edges: unknown[] }) {
  const file = join(artifactsDir, `${graphId}-argument.json`);
  await mkdir(artifactsDir, { recursive: true });
  await writeFile(file, JSON.stringify({ schema_version: "0.5", graph_id: graphId, revision: 1, ...graph }));
  await page.getByTestId("studio-project-button").click();
  await page.getByTestId("hub-load-pump-review").click();
  await waitForCanvas(page, 6);
  await page.getByTestId("studio-tools-toggle").click();
  await page.getByTestId("studio-ingest-toggle").click();
  await page.getByTestId("json-ingest-file").setInputFiles(file);
  await page.getByTestId("json-ingest-commit").click();
}

/** A tree of goals, four children each. */
function goalTree(count: number) {
  const nodes = Array.from({ length: count }, (_, i) => ({
    id: `G-${i}`,
    revision: 1,
    kind: "goal",
    statement: `Generated goal ${i}`,
  }));
  const edges = nodes.slice(1).map((node, i) => ({
    id: `E-${i}`,
    revision: 1,
    kind: "supported_by",
    source: { node_id: `G-${Math.floor(i / 4)}`, revision: 1 },
    target: { node_id: node.id, revision: 1 },
  }));
  return { nodes, edges };
}

describe("studio in web demo mode", () => {
  it("opens the Autoware fixture argument with 14 cards, statuses and the target claim", async () => {
    const { page, errors } = await openStudio();
    await expect(cards(page).count()).resolves.toBe(14);
    const goal = page.getByTestId("studio-node-G-OP-001");
    await expect(goal.getAttribute("data-kind")).resolves.toBe("goal");
    // The goal declares no status; the confirmed Autoware baseline shows it PROVEN.
    await page.waitForSelector('[data-testid="studio-node-G-OP-001"][data-status="PROVEN"]');
    await expect(page.getByTestId("studio-node-Sn-RADAR").getAttribute("data-status")).resolves.toBe(
      "PROVEN",
    );
    await expect(page.getByTestId("actionbar-target-claim-select").inputValue()).resolves.toBe("G-OP-001");
    // Card heights are declared ahead of layout: every card's content must fit what it declares.
    const clipped = await cards(page).evaluateAll((all) =>
      all
        .filter((card) => {
          const box = card.getBoundingClientRect();
          const rows = [...card.children].filter((row) => !row.classList.contains("react-flow__handle"));
          const lowest = Math.max(...rows.map((row) => row.getBoundingClientRect().bottom));
          return (
            lowest > box.bottom ||
            (card.parentElement as HTMLElement).offsetHeight !== (card as HTMLElement).offsetHeight
          );
        })
        .map((card) => (card as HTMLElement).dataset.testid),
    );
    expect(clipped).toEqual([]);
    await expect(
      page.getByTestId("studio-outline-rail").locator('[data-testid^="studio-outline-node-"]').count(),
    ).resolves.toBe(14);
    await expect(page.getByText("INITIALIZING TALVEK V ASSURANCE CANVAS...").count()).resolves.toBe(0);
    await keepScreenshot(page, "studio-web-demo-open");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("finds a node with Ctrl+K and centres it on the canvas", async () => {
    const { page, errors } = await openStudio();
    await page.keyboard.press("Control+K");
    await page.getByTestId("canvas-search-input").fill("can-latency");
    await expect(page.locator('[data-testid^="search-result-"]').count()).resolves.toBe(1);
    await keepScreenshot(page, "studio-web-demo-search");
    await page.keyboard.press("Enter");
    await expect(page.getByTestId("canvas-search-palette").count()).resolves.toBe(0);
    await page.waitForSelector('[data-testid="gsn-canvas"][data-canvas-ready="true"]');

    const canvas = (await page.getByTestId("gsn-canvas").boundingBox())!;
    const zoom = await page
      .locator(".react-flow__viewport")
      .evaluate((el) => new DOMMatrixReadOnly(getComputedStyle(el).transform).a);
    expect(zoom).toBeCloseTo(1.15, 2);
    // The card's nominal centre (its corner + 130, 54 at zoom 1.15) sits in the middle of the canvas.
    const card = page.getByTestId("studio-node-Sn-CAN-LATENCY");
    const corner = await card.evaluate((el) => {
      const wrapper = el.closest(".react-flow__node") as HTMLElement;
      const r = wrapper.getBoundingClientRect();
      return { x: r.left, y: r.top };
    });
    expect(Math.abs(corner.x + 130 * 1.15 - (canvas.x + canvas.width / 2))).toBeLessThan(2);
    expect(Math.abs(corner.y + 54 * 1.15 - (canvas.y + canvas.height / 2))).toBeLessThan(2);
    await expect(card.getAttribute("class")).resolves.toContain("is-selected");
    await keepScreenshot(page, "studio-web-demo-search-focused");

    // An outline pick centres its node at zoom 1.
    await page.getByTestId("studio-outline-node-C-OP-001").click();
    await page.waitForSelector('[data-testid="gsn-canvas"][data-canvas-ready="true"]');
    await page.waitForFunction(() => {
      const el = document.querySelector(".react-flow__viewport") as HTMLElement;
      return new DOMMatrixReadOnly(getComputedStyle(el).transform).a === 1;
    });
    const context = await page.getByTestId("studio-node-C-OP-001").evaluate((el) => {
      const r = (el.closest(".react-flow__node") as HTMLElement).getBoundingClientRect();
      return { x: r.left, y: r.top };
    });
    expect(Math.abs(context.x + 130 - (canvas.x + canvas.width / 2))).toBeLessThan(2);
    expect(Math.abs(context.y + 54 - (canvas.y + canvas.height / 2))).toBeLessThan(2);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("draws only the result rows in view while a long list is typed through", async () => {
    const { page, errors } = await openStudio();
    const count = 600;
    await ingestGraph(page, "search-rows", goalTree(count));
    await waitForCanvas(page, count);

    await page.keyboard.press("Control+K");
    const rows = page.locator('[data-testid^="search-result-"]');
    // Once the list has been measured, a key must not flip it between drawing every row and a few.
    for (const query of ["", "g", "ge", "generated goal 1"]) {
      await page.getByTestId("canvas-search-input").fill(query);
      for (let frame = 0; frame < 3; frame += 1) {
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(null))));
        const drawn = await rows.count();
        expect(drawn).toBeGreaterThan(0);
        expect(drawn).toBeLessThan(40);
      }
    }
    const listed = await page.locator(".search-palette__footer span").first().textContent();
    expect(listed).toContain("111");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("draws ordinary edges as one shared sketch when zoomed far out, and as edges again when zoomed in", async () => {
    const { page, errors } = await openStudio();
    await ingestGraph(page, "edge-sketch", goalTree(300));
    await waitForCanvas(page, 300);
    const edges = page.locator(".react-flow__edge");
    const sketch = page.locator('[data-testid="gsn-edge-sketch"] path');
    const zoom = () =>
      page
        .locator(".react-flow__viewport")
        .evaluate((el) => new DOMMatrixReadOnly(getComputedStyle(el).transform).a);
    await expect(edges.count()).resolves.toBeGreaterThan(0);
    await expect(sketch.count()).resolves.toBe(0);

    await page.locator(".react-flow__controls-fitview").click();
    await page.waitForSelector('[data-testid="gsn-edge-sketch"]');
    await expect(zoom()).resolves.toBeLessThan(0.35);
    // 299 edges of one look, 48 to a shared path; none left to the canvas's own edge elements.
    await expect(sketch.count()).resolves.toBe(7);
    await expect(edges.count()).resolves.toBe(0);
    await expect(sketch.first().getAttribute("stroke")).resolves.toBe("#71717A");

    while ((await zoom()) < 0.35) {
      await page.locator(".react-flow__controls-zoomin").click();
      await page.waitForTimeout(400);
    }
    await page.waitForSelector('[data-testid="gsn-edge-sketch"]', { state: "detached" });
    await expect(edges.count()).resolves.toBeGreaterThan(0);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("switches to Türkçe and العربية: texts and direction follow", async () => {
    const { page, errors } = await openStudio();
    const outlineTitle = page.getByTestId("studio-outline-rail").locator(".rail-title");
    await expect(outlineTitle.textContent()).resolves.toBe("Claim outline");

    await page.getByTestId("studio-settings").click();
    await page.getByTestId("language-tr").click();
    await expect(page.locator("html").getAttribute("lang")).resolves.toBe("tr");
    await expect(page.locator("html").getAttribute("dir")).resolves.toBe("ltr");
    const turkish = await outlineTitle.textContent();
    expect(turkish).not.toBe("Claim outline");
    await expect(page.getByTestId("language-tr").getAttribute("aria-pressed")).resolves.toBe("true");
    await keepScreenshot(page, "studio-web-demo-turkish");

    await page.getByTestId("language-ar").click();
    await expect(page.locator("html").getAttribute("dir")).resolves.toBe("rtl");
    await expect(page.locator("html").getAttribute("lang")).resolves.toBe("ar");
    const arabic = await outlineTitle.textContent();
    expect(arabic).toMatch(/[\u0600-\u06FF]/);
    await page.keyboard.press("Escape");
    // The outline rail sits on the right in a right-to-left layout.
    const rail = (await page.getByTestId("studio-outline-rail").boundingBox())!;
    const inspector = (await page.getByTestId("studio-inspector-panel").boundingBox())!;
    expect(rail.x).toBeGreaterThan(inspector.x);
    await keepScreenshot(page, "studio-web-demo-arabic");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("loads a template from the hub and ingests a graph file as a new snapshot", async () => {
    const { page, errors } = await openStudio();
    await page.getByTestId("studio-project-button").click();
    await keepScreenshot(page, "studio-web-demo-hub");
    await page.getByTestId("hub-load-do178c-dal-a-fbw").click();
    await waitForCanvas(page, 9);
    await expect(page.getByTestId("project-hub").count()).resolves.toBe(0);
    await expect(page.getByTestId("studio-project-button").textContent()).resolves.toContain(
      "DO-178C DAL-A Fly-by-Wire Flight Control",
    );
    await expect(page.getByTestId("actionbar-target-claim-select").inputValue()).resolves.toBe("G-AV-001");
    await expect(page.getByTestId("studio-notification-strip").textContent()).resolves.toContain(
      "Snapshot R1 committed",
    );
    await keepScreenshot(page, "studio-web-demo-template");

    const file = join(fixturesDir, "gsn", "community-standard.json");
    const expected = JSON.parse(await readFile(file, "utf8")) as { nodes: unknown[] };
    await page.getByTestId("studio-tools-toggle").click();
    await page.getByTestId("studio-ingest-toggle").click();
    await page.getByTestId("json-ingest-file").setInputFiles(file);
    const panel = page.getByTestId("json-ingest-panel");
    await page.waitForSelector('[data-testid="json-ingest-commit"]');
    await expect(panel.textContent()).resolves.toContain("gsn-community-standard (v0.5)");
    await expect(panel.textContent()).resolves.toContain("Commit snapshot to project (R2)");
    await keepScreenshot(page, "studio-web-demo-ingest-ready");
    await page.getByTestId("json-ingest-commit").click();
    await waitForCanvas(page, expected.nodes.length);
    await expect(page.getByTestId("json-ingest-panel").count()).resolves.toBe(0);
    await expect(page.getByTestId("studio-notification-strip").textContent()).resolves.toContain(
      "Snapshot committed (revision R3)",
    );
    await page.getByTestId("studio-project-info").click();
    await expect(page.locator(".popover").textContent()).resolves.toContain("Project loaded");
    await keepScreenshot(page, "studio-web-demo-ingested");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("rejects a file that is not a graph, and draws a graph with unknown kinds, missing fields and dangling edges", async () => {
    const { page, errors } = await openStudio();
    await page.getByTestId("studio-project-button").click();
    await page.getByTestId("hub-load-pump-review").click();
    await waitForCanvas(page, 6);
    await page.getByTestId("studio-tools-toggle").click();
    await page.getByTestId("studio-ingest-toggle").click();
    await page
      .getByTestId("json-ingest-file")
      .setInputFiles({ name: "list.json", mimeType: "application/json", buffer: Buffer.from("[1,2]") });
    await expect(page.getByTestId("json-ingest-error").textContent()).resolves.toBe(
      "The graph is missing a valid 'nodes' array.",
    );
    await expect(page.getByTestId("json-ingest-commit").count()).resolves.toBe(0);
    await waitForCanvas(page, 6);

    const odd = {
      graph_id: "odd-graph",
      nodes: [
        {
          id: "G-ODD",
          kind: "goal",
          statement: "A claim",
          uncertain_value: { interval: { lower: 0.5 }, proof_status: "VIOLATED" },
        },
        { id: "M-1", kind: "module" },
        { id: "Sn-1", kind: "solution", statement: "Evidence", sources: "not a list" },
        { id: "X-NO-KIND" },
      ],
      edges: [
        { id: "e1", kind: "supported_by", source: { node_id: "G-ODD" }, target: { node_id: "Sn-1" } },
        { id: "e2", kind: "supported_by", source: { node_id: "G-ODD" }, target: { node_id: "GHOST" } },
        { id: "e3", kind: "weird_link", source: { node_id: "M-1" }, target: { node_id: "X-NO-KIND" } },
        { id: "e4" },
      ],
    };
    await page.getByTestId("json-ingest-file").setInputFiles({
      name: "odd.json",
      mimeType: "application/json",
      buffer: Buffer.from(JSON.stringify(odd)),
    });
    await page.getByTestId("json-ingest-commit").click();
    await waitForCanvas(page, 4);
    await expect(page.getByTestId("studio-node-M-1").getAttribute("data-kind")).resolves.toBe("module");
    await expect(page.getByTestId("studio-node-M-1").textContent()).resolves.toContain("Justification");
    // An unexpected status reads as PARTIAL on the card.
    await expect(page.getByTestId("studio-node-G-ODD").getAttribute("data-status")).resolves.toBe("VIOLATED");
    await expect(page.getByTestId("studio-node-G-ODD").textContent()).resolves.toContain("PARTIAL");
    await keepScreenshot(page, "studio-web-demo-odd-graph");
    expect(errors).toEqual([]);
    await page.close();
  });

  it("exports the whole argument as PNG and SVG, every card inside the image on the background colour", async () => {
    const { page, errors } = await openStudio();
    const ids = await cards(page).evaluateAll((all) =>
      all.map((card) => (card as HTMLElement).dataset.testid!.slice("studio-node-".length)),
    );
    expect(ids).toHaveLength(14);
    // Pan away first: the export must not depend on what is on screen.
    await page.locator(".react-flow__pane").hover();
    await page.mouse.down();
    await page.mouse.move(200, 150, { steps: 5 });
    await page.mouse.up();
    const name = /^talvek-synthetic-autoware-aeb-first-run-\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2}\.(png|svg)$/;
    const exportAs = async (format: "png" | "svg") => {
      await page.waitForSelector('[data-testid="canvas-export-button"]:not([disabled])');
      await page.getByTestId("canvas-export-button").click();
      const [download] = await Promise.all([
        page.waitForEvent("download"),
        page.getByTestId(`canvas-export-${format}`).click(),
      ]);
      expect(download.suggestedFilename()).toMatch(name);
      expect(download.suggestedFilename().endsWith(`.${format}`)).toBe(true);
      const bytes = await readFile((await download.path())!);
      await mkdir(artifactsDir, { recursive: true });
      const path = join(artifactsDir, `studio-web-demo-export.${format}`);
      await writeFile(path, bytes);
      return { bytes, path };
    };
    const background = hexColour("#04060A");
    // Toasts leave after a few seconds: note every success text as it appears.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { seenToasts: string[] }).seenToasts = seen;
      new MutationObserver(() => {
        for (const toast of document.querySelectorAll('[data-testid="studio-toast-success"]'))
          if (!seen.includes(toast.textContent ?? "")) seen.push(toast.textContent ?? "");
      }).observe(document.body, { childList: true, subtree: true });
    });

    const svg = await exportAs("svg");
    const svgText = svg.bytes.toString("utf8");
    expect(svgText).not.toContain("react-flow__minimap");
    const [, svgWidth, svgHeight] = /^<svg[^>]* width="(\d+)" height="(\d+)"/.exec(svgText)!.map(Number);
    console.log(`SVG export of 14 nodes: ${svg.bytes.length} bytes, ${svgWidth}x${svgHeight}`);
    const viewer = await session.browser.newPage({ viewport: { width: svgWidth!, height: svgHeight! } });
    await viewer.goto(pathToFileURL(svg.path).href);
    const boxes = await viewer.evaluate(
      (wanted) =>
        wanted.map((id) => {
          const card = document.querySelector(`[data-testid="studio-node-${id}"]`);
          if (card === null) return { id, found: false, left: 0, top: 0, right: 0, bottom: 0 };
          const r = card.getBoundingClientRect();
          return { id, found: true, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        }),
      ids,
    );
    for (const box of boxes) {
      expect(box.found, box.id).toBe(true);
      expect(box.left, box.id).toBeGreaterThanOrEqual(0);
      expect(box.top, box.id).toBeGreaterThanOrEqual(0);
      expect(box.right, box.id).toBeLessThanOrEqual(svgWidth!);
      expect(box.bottom, box.id).toBeLessThanOrEqual(svgHeight!);
    }
    const shot = await viewer.screenshot();
    await expect(pngPixels(viewer, shot, cornersOf(svgWidth!, svgHeight!))).resolves.toEqual(
      Array(4).fill(background),
    );
    await viewer.close();

    const png = await exportAs("png");
    expect(png.bytes.subarray(1, 4).toString("latin1")).toBe("PNG");
    const size = pngSize(png.bytes);
    expect(size).toEqual({ width: svgWidth! * 2, height: svgHeight! * 2 });
    await expect(pngPixels(page, png.bytes, cornersOf(size.width, size.height))).resolves.toEqual(
      Array(4).fill(background),
    );
    // The same frame as the SVG at twice the scale: every card's middle holds the card, not background.
    const middles = boxes.map(
      (box) => [Math.round(box.left + box.right), Math.round(box.top + box.bottom)] as const,
    );
    const inside = await pngPixels(page, png.bytes, middles);
    expect(inside.map((colour, i) => [ids[i], colour.join() === background.join()])).toEqual(
      ids.map((id) => [id, false]),
    );

    const toasts = await page.evaluate(() =>
      (window as unknown as { seenToasts: string[] }).seenToasts.join("|"),
    );
    expect(toasts).toContain("Canvas exported as high-resolution SVG.");
    expect(toasts).toContain("Canvas exported as high-resolution PNG.");
    await keepScreenshot(page, "studio-web-demo-exported");
    expect(errors).toEqual([]);
    await page.close();
  });
});
