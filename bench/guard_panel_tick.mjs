// Guard panel cost in the page (web demo mode, headless Chromium): the guard call alone, timed
// inside the page over many calls, and the panel's whole tick (guard call plus re-render), read
// as the page's script time over a few seconds of ten ticks a second with the dock open, minus
// the same period with the dock closed. Run after a frontend build: node bench/guard_panel_tick.mjs
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const FRONTEND = resolve(dirname(fileURLToPath(import.meta.url)), "../frontend");
const requireFromFrontend = createRequire(join(FRONTEND, "package.json"));
const playwright = await import(pathToFileURL(requireFromFrontend.resolve("playwright-core")).href);
const chromium = playwright.chromium ?? playwright.default.chromium;
const DIST = join(FRONTEND, "dist");
const CHROMIUM = process.env.TALVEK_CHROMIUM ?? "/usr/lib/chromium/chromium";
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".wasm": "application/wasm" };
const WINDOW_MS = 5000;

const server = createServer(async (req, res) => {
  let path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  if (path.endsWith("/")) path += "index.html";
  try {
    const body = await readFile(join(DIST, path));
    res.writeHead(200, { "content-type": TYPES[extname(path)] ?? "application/octet-stream" });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });

try {
  const page = await browser.newPage({ viewport: { width: 1440, height: 1000 } });
  await page.goto(`${origin}/studio/`);
  await page.waitForSelector('[data-testid="gsn-canvas"][data-canvas-ready="true"]', { timeout: 30000 });

  const callUs = await page.evaluate(async () => {
    const { default: factory } = await import("/wasm/talvek_v_wasm.js");
    const module = await factory({ locateFile: (file) => `/wasm/${file}` });
    const guard = new module.WasmEnvelopeGuard();
    guard.configure_parameters(42, 10, 0.85, -8, 2, 0.002, 1 / 60, 8);
    const calls = 20000;
    for (let i = 0; i < 2000; i++) guard.evaluate(100 / 3.6, 0, 100, 1.2, 0, i / 1000);
    const start = performance.now();
    for (let i = 0; i < calls; i++) guard.evaluate(100 / 3.6, 0, 100, 1.2, 0, performance.now() / 1000);
    const us = ((performance.now() - start) * 1000) / calls;
    guard.delete();
    return us;
  });

  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const scriptSeconds = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ScriptDuration").value;
  const scriptOver = async () => {
    const before = await scriptSeconds();
    await page.waitForTimeout(WINDOW_MS);
    return (await scriptSeconds()) - before;
  };
  const idle = await scriptOver();
  await page.getByTestId("fault-dock-toggle-btn").click();
  await page.waitForSelector('[data-testid="guard-row-Engine"] dd:has-text("wasm")');
  const running = await scriptOver();
  const ticks = WINDOW_MS / 100;
  console.log(`guard call in the page: ${callUs.toFixed(3)} µs/call`);
  console.log(`panel tick (guard call + re-render), page script time: ${(((running - idle) * 1e3) / ticks).toFixed(3)} ms/tick over ${ticks} ticks`);
} finally {
  await browser.close();
  server.close();
}
