// Canvas time-to-ready: a generated argument of N nodes is committed through the studio's own
// JSON ingest panel (web demo mode, headless Chromium) and the time from the commit click to
// data-canvas-ready="true" is reported, with frame intervals while panning the loaded graph.
// Run after a frontend build: node bench/canvas_ready.mjs [sizes…]
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { commitAndWaitReady, launchChromium, percentile, serveDist, stageGeneratedArgument } from "./support/studio.mjs";

const SIZES = process.argv.slice(2).map(Number).filter((n) => n > 0);
const RUNS = SIZES.length > 0 ? SIZES : [200, 2000, 5000];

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

/** The current pan/zoom of the canvas's viewport layer. */
function viewportTransform(page) {
  return page.locator(".react-flow__viewport").evaluate((el) => {
    const m = new DOMMatrixReadOnly(getComputedStyle(el).transform);
    return { x: m.e, y: m.f, zoom: m.a };
  });
}

async function measure(browser, origin, dir, count, browserPid) {
  const page = await stageGeneratedArgument(browser, origin, dir, count);
  const started = await page.evaluate(() => performance.now());
  const cpuBefore = await browserCpuSeconds(browserPid);
  await commitAndWaitReady(page, count);
  const readyMs = (await page.evaluate(() => performance.now())) - started;
  const cpuMs = ((await browserCpuSeconds(browserPid)) - cpuBefore) * 1000;

  // Pan the view a user gets after "fit view": the whole argument zoomed out (as far as the
  // zoom limit allows), with many cards drawn, not the framed first view of a few cards.
  await page.click(".react-flow__controls-fitview");
  await page.waitForSelector('[data-testid="gsn-canvas"][data-canvas-ready="true"]');
  await page.waitForTimeout(400);
  const cardsDrawn = await page.locator(".react-flow__node").count();
  const before = await viewportTransform(page);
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
  // The drag starts on empty pane (a press on a card would move the card, not the view).
  const start = await page.evaluate(({ left, top, width, height }) => {
    for (let fy = 0.5; fy < 0.9; fy += 0.05)
      for (let fx = 0.3; fx < 0.9; fx += 0.05) {
        const [px, py] = [left + width * fx, top + height * fy];
        if (document.elementFromPoint(px, py)?.classList.contains("react-flow__pane")) return { x: px, y: py };
      }
    return null;
  }, { left: box.x, top: box.y, width: box.width, height: box.height });
  if (start === null) throw new Error("no empty pane to start a drag from");
  const { x, y } = start;
  const panCpuBefore = await browserCpuSeconds(browserPid);
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let step = 1; step <= 40; step += 1) await page.mouse.move(x - step * 8, y - step * 3);
  await page.mouse.up();
  // The browser's CPU for the whole drag: frame intervals stretch under load, this barely does.
  const panCpuMs = ((await browserCpuSeconds(browserPid)) - panCpuBefore) * 1000;
  const frames = (await page.evaluate(() => window.__frames)).slice(1).sort((a, b) => a - b);
  const after = await viewportTransform(page);
  await page.close();
  const moved = Math.hypot(after.x - before.x, after.y - before.y);
  if (moved < 100) throw new Error(`the drag did not pan the canvas (moved ${moved.toFixed(1)} px)`);
  return { count, readyMs, cpuMs, median: percentile(frames, 0.5), p95: percentile(frames, 0.95), cardsDrawn, zoom: before.zoom, moved, panCpuMs };
}

const { server, origin } = await serveDist();
const browser = await launchChromium();
const dir = await mkdtemp(join(tmpdir(), "canvas-bench-"));
try {
  // Chromium runs as a child of this process; its whole process tree is counted.
  const browserPid = process.pid;
  const load = (await readFile("/proc/loadavg", "utf8")).split(" ")[0];
  console.log(`load average at start: ${load}`);
  console.log("nodes  time-to-ready  browser CPU  zoom  cards drawn  panned  pan frame median  pan frame p95  pan CPU");
  for (const count of RUNS) {
    const r = await measure(browser, origin, dir, count, browserPid);
    console.log(
      `${String(r.count).padStart(5)}  ${r.readyMs.toFixed(0).padStart(10)} ms  ${r.cpuMs.toFixed(0).padStart(8)} ms  ${r.zoom.toFixed(2).padStart(4)}  ${String(r.cardsDrawn).padStart(11)}  ${r.moved.toFixed(0).padStart(3)} px  ${r.median.toFixed(1).padStart(13)} ms  ${r.p95.toFixed(1).padStart(10)} ms  ${r.panCpuMs.toFixed(0).padStart(5)} ms`,
    );
  }
} finally {
  await browser.close();
  server.close();
  await rm(dir, { recursive: true, force: true });
}
