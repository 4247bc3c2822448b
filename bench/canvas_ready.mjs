// Canvas time-to-ready: a generated argument of N nodes is committed through the studio's own
// JSON ingest panel (web demo mode, headless Chromium) and the time from the commit click to
// data-canvas-ready="true" is reported, with frame intervals while panning the loaded graph.
// Run after a frontend build: node bench/canvas_ready.mjs [sizes…]
import { createServer } from "node:http";
import { mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

// Dependencies and the build live in frontend/, next to this folder.
const FRONTEND = resolve(dirname(fileURLToPath(import.meta.url)), "../frontend");
const requireFromFrontend = createRequire(join(FRONTEND, "package.json"));
const playwright = await import(pathToFileURL(requireFromFrontend.resolve("playwright-core")).href);
const chromium = playwright.chromium ?? playwright.default.chromium;

const DIST = join(FRONTEND, "dist");
const CHROMIUM = process.env.TALVEK_CHROMIUM ?? "/usr/lib/chromium/chromium";
const SIZES = process.argv.slice(2).map(Number).filter((n) => n > 0);
const RUNS = SIZES.length > 0 ? SIZES : [200, 2000, 5000];
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".wasm": "application/wasm" };

/** A layered argument: goal → strategies → goals → evidence, four children each, some contexts. */
function generatedArgument(count) {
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

/** CPU seconds used so far by the descendants of rootPid (load on the machine does not inflate it). */
async function browserCpuSeconds(rootPid) {
  const { readdir } = await import("node:fs/promises");
  const parents = new Map();
  const ticks = new Map();
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // the process ended meanwhile
    }
  }
  let total = 0;
  for (const [pid, used] of ticks) {
    if (pid === rootPid) continue;
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === rootPid) {
        total += used;
        break;
      }
    }
  }
  return total / 100;
}

async function serve() {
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

async function measure(browser, origin, dir, count, browserPid) {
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

  const started = await page.evaluate(() => performance.now());
  const cpuBefore = await browserCpuSeconds(browserPid);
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
  const readyMs = (await page.evaluate(() => performance.now())) - started;
  const cpuMs = ((await browserCpuSeconds(browserPid)) - cpuBefore) * 1000;

  // Pan across the pane and collect frame intervals.
  const box = await page.locator('[data-testid="studio-center-viewport"]').boundingBox();
  await page.evaluate(() => {
    window.__frames = [];
    let last = performance.now();
    const loop = (now) => {
      window.__frames.push(now - last);
      last = now;
      if (window.__frames.length < 400) requestAnimationFrame(loop);
    };
    requestAnimationFrame(loop);
  });
  const x = box.x + box.width * 0.6;
  const y = box.y + box.height * 0.5;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let step = 1; step <= 40; step += 1) await page.mouse.move(x - step * 8, y - step * 3);
  await page.mouse.up();
  const frames = (await page.evaluate(() => window.__frames)).slice(1).sort((a, b) => a - b);
  const p95 = frames[Math.floor(frames.length * 0.95)] ?? 0;
  const median = frames[Math.floor(frames.length / 2)] ?? 0;
  await page.close();
  return { count, readyMs, cpuMs, median, p95 };
}

const { server, origin } = await serve();
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
});
const dir = await mkdtemp(join(tmpdir(), "canvas-bench-"));
try {
  // Chromium runs as a child of this process; its whole process tree is counted.
  const browserPid = process.pid;
  const load = (await readFile("/proc/loadavg", "utf8")).split(" ")[0];
  console.log(`load average at start: ${load}`);
  console.log("nodes  time-to-ready  browser CPU  pan frame median  pan frame p95");
  for (const count of RUNS) {
    const r = await measure(browser, origin, dir, count, browserPid);
    console.log(
      `${String(r.count).padStart(5)}  ${r.readyMs.toFixed(0).padStart(10)} ms  ${r.cpuMs.toFixed(0).padStart(8)} ms  ${r.median.toFixed(1).padStart(13)} ms  ${r.p95.toFixed(1).padStart(10)} ms`,
    );
  }
} finally {
  await browser.close();
  server.close();
  await rm(dir, { recursive: true, force: true });
}
