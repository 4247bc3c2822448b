// Search palette typing: a generated argument of N nodes is loaded in the studio (web demo mode,
// headless Chromium), the palette is opened and a query typed one key at a time. Each key's time
// runs from the key event to the end of the next frame after the palette has updated: what the
// user waits for before the list shows the key. One frame at 60 Hz is 16.7 ms.
// Run after a frontend build: node bench/search_palette.mjs [sizes…]
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { commitAndWaitReady, launchChromium, percentile, serveDist, stageGeneratedArgument } from "./support/studio.mjs";

const SIZES = process.argv.slice(2).map(Number).filter((n) => n > 0);
const RUNS = SIZES.length > 0 ? SIZES : [500, 5000];
// Typed, cleared and typed again: the first pass also pays for opening and the index.
const QUERY = "goal 12";
const PASSES = 5;

async function measure(browser, origin, dir, count) {
  const page = await stageGeneratedArgument(browser, origin, dir, count);
  await commitAndWaitReady(page, count);
  await page.evaluate(() => {
    window.__keyTimes = [];
    // Capture phase: the earliest moment the page sees the key.
    window.addEventListener(
      "keydown",
      (event) => {
        // Typed characters only: Ctrl+K opens the palette, which the open column times.
        if (event.key.length !== 1 || event.ctrlKey || event.metaKey) return;
        const start = performance.now();
        requestAnimationFrame(() => setTimeout(() => window.__keyTimes.push(performance.now() - start), 0));
      },
      true,
    );
  });
  const openStart = Date.now();
  await page.keyboard.press("Control+K");
  await page.waitForSelector('[data-testid="canvas-search-input"]');
  const openMs = Date.now() - openStart;
  for (let pass = 0; pass < PASSES; pass += 1) {
    await page.fill('[data-testid="canvas-search-input"]', "");
    for (const key of QUERY) {
      await page.keyboard.press(key === " " ? "Space" : key);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    }
  }
  const listed = await page.locator(".search-palette__footer span").first().textContent();
  const times = (await page.evaluate(() => window.__keyTimes)).sort((a, b) => a - b);
  await page.close();
  return { count, openMs, listed, median: percentile(times, 0.5), p95: percentile(times, 0.95), worst: times[times.length - 1] ?? 0, keys: times.length };
}

const { server, origin } = await serveDist();
const browser = await launchChromium();
const dir = await mkdtemp(join(tmpdir(), "search-bench-"));
try {
  console.log(`load average at start: ${(await import("node:fs")).readFileSync("/proc/loadavg", "utf8").split(" ")[0]}`);
  console.log("nodes  open palette  key→frame median  p95  worst  keys  listed at the end");
  for (const count of RUNS) {
    const r = await measure(browser, origin, dir, count);
    console.log(
      `${String(r.count).padStart(5)}  ${String(r.openMs).padStart(9)} ms  ${r.median.toFixed(1).padStart(13)} ms  ${r.p95.toFixed(1).padStart(5)} ms  ${r.worst.toFixed(1).padStart(5)} ms  ${String(r.keys).padStart(4)}  ${r.listed}`,
    );
  }
} finally {
  await browser.close();
  server.close();
  await rm(dir, { recursive: true, force: true });
}
