// Shared by the browser benchmarks: the built studio served from frontend/dist, Debian's headless
// Chromium, and a generated argument of N nodes committed through the studio's own JSON ingest
// panel (web demo mode).
import { createServer } from "node:http";
import { readFile, stat, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const FRONTEND = resolve(dirname(fileURLToPath(import.meta.url)), "../../frontend");
const requireFromFrontend = createRequire(join(FRONTEND, "package.json"));
const DIST = join(FRONTEND, "dist");
const CHROMIUM = process.env.TALVEK_CHROMIUM ?? "/usr/lib/chromium/chromium";
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".wasm": "application/wasm" };

/** A layered argument: goal → strategies → goals → evidence, four children each, some contexts. */
export function generatedArgument(count) {
  const kindAt = (depth) => (depth === 0 ? "goal" : depth % 3 === 1 ? "strategy" : depth % 3 === 2 ? "goal" : "solution");
  const prefix = { goal: "G", strategy: "S", solution: "Sn", context: "C" };
  const nodes = [];
  const edges = [];
  const depth = [0];
  for (let i = 0; i < count; i += 1) {
    const isContext = i > 0 && i % 10 === 0;
    const parent = i === 0 ? -1 : isContext ? i - 1 : Math.floor((i - 1) / 4);
    if (i > 0) depth[i] = depth[parent] + (isContext ? 0 : 1);
    const kind = isContext ? "context" : kindAt(depth[i]);
    const id = `${prefix[kind]}-${i}`;
    const node = { id, revision: 1, kind, statement: `Generated ${kind} ${i} of a ${count}-node argument` };
    if (kind === "solution") node.uncertain_value = { interval: { lower: "9/10", upper: "1" }, credal_set: [{ lower: "9/10", upper: "1" }], proof_status: i % 3 === 0 ? "PARTIAL" : "PROVEN" };
    nodes.push(node);
    if (parent >= 0) {
      const source = nodes[parent].id;
      edges.push({ id: `${source}-${id}`, revision: 1, kind: isContext ? "in_context_of" : "supported_by", source: { node_id: source, revision: 1 }, target: { node_id: id, revision: 1 } });
    }
  }
  return { schema_version: "0.5", graph_id: `bench-${count}`, revision: 1, nodes, edges };
}

export async function serveDist() {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    let file = join(DIST, path);
    try {
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

export async function launchChromium() {
  const playwright = await import(pathToFileURL(requireFromFrontend.resolve("playwright-core")).href);
  const chromium = playwright.chromium ?? playwright.default.chromium;
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
}

/** Opens the studio on the pump review and readies the ingest panel with a generated argument file. */
export async function stageGeneratedArgument(browser, origin, dir, count) {
  const file = join(dir, `argument-${count}.json`);
  await writeFile(file, JSON.stringify(generatedArgument(count)));
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  await page.goto(`${origin}/studio/`);
  await page.waitForSelector('[data-canvas-ready="true"][data-canvas-node-count="14"]', { timeout: 30000 });
  // A project of the demo store accepts snapshots; the built-in fixture does not.
  await page.click('[data-testid="studio-project-button"]');
  await page.click('[data-testid="hub-load-pump-review"]');
  await page.waitForSelector('[data-canvas-ready="true"][data-canvas-node-count="6"]');
  await page.click('[data-testid="studio-tools-toggle"]');
  await page.click('[data-testid="studio-ingest-toggle"]');
  await page.setInputFiles('[data-testid="json-ingest-file"]', file);
  await page.waitForSelector('[data-testid="json-ingest-commit"]');
  return page;
}

/** Commits the staged argument and waits until the canvas holds it and has settled. */
export async function commitAndWaitReady(page, count) {
  // Clicked from inside the page: the commit renders synchronously and must not trip the driver's click timeout.
  await page.evaluate(() => document.querySelector('[data-testid="json-ingest-commit"]').click());
  await page.waitForFunction(
    (n) => {
      const canvas = document.querySelector('[data-testid="gsn-canvas"]');
      return canvas?.getAttribute("data-canvas-node-count") === String(n) && canvas.getAttribute("data-canvas-ready") === "true";
    },
    count,
    { timeout: 120000, polling: "raf" },
  );
}

export function percentile(sorted, share) {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))] ?? 0;
}
