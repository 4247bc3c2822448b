// A gap scan end to end: the real host in browser window mode with the real engine, a generated
// argument of N nodes committed through the studio's ingest panel, then the time from the click
// on "Scan gaps" to the first card marked GAP on the canvas and to the outline's gap count.
// Run after building the host and the frontend: node bench/gap_scan_canvas.mjs [sizes…]
import { spawn } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { existsSync } from "node:fs";
import { FRONTEND, generatedArgument, launchChromium } from "./support/studio.mjs";

const SIZES = process.argv.slice(2).map(Number).filter((n) => n > 0);
const RUNS = SIZES.length > 0 ? SIZES : [5000];
const HOST = resolve(FRONTEND, "../build/bin/talvek-studio");
const URL_LINE = /Talvek V Studio browser window: (http:\/\/127\.0\.0\.1:\d+\/desktop\/\?launch_key=[0-9a-f]+)/;

function startHost(dataDir) {
  const host = spawn(HOST, ["--browser"], {
    env: { ...process.env, QUORVELIN_DESKTOP_DATA_DIR: dataDir, DISPLAY: "", WAYLAND_DISPLAY: "" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const url = new Promise((done, fail) => {
    let output = "";
    const onData = (chunk) => {
      output += chunk.toString();
      const match = URL_LINE.exec(output);
      if (match) done(match[1]);
    };
    host.stdout.on("data", onData);
    host.stderr.on("data", onData);
    setTimeout(() => fail(new Error(`no address within 30 s:\n${output}`)), 30000);
  });
  return { host, url };
}

async function measure(browser, url, dir, count) {
  const file = join(dir, `argument-${count}.json`);
  await writeFile(file, JSON.stringify(generatedArgument(count)));
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  page.on("crash", () => console.log("page crashed"));
  await page.goto(url);
  await page.waitForSelector('[data-canvas-ready="true"][data-canvas-node-count="14"]', { timeout: 60000 });
  await page.click('[data-testid="studio-tools-toggle"]');
  await page.click('[data-testid="studio-ingest-toggle"]');
  await page.setInputFiles('[data-testid="json-ingest-file"]', file);
  await page.waitForSelector('[data-testid="json-ingest-commit"]');
  await page.evaluate(() => document.querySelector('[data-testid="json-ingest-commit"]').click());
  const committed = Date.now();
  await page.waitForSelector(`[data-canvas-ready="true"][data-canvas-node-count="${count}"]`, { timeout: 300000 });
  console.log(`  (${count} nodes committed and drawn in ${Date.now() - committed} ms)`);
  // The canvas culls cards outside the view, so "marked" is read from the canvas's own node list
  // through the outline's gap count, which counts the canvas nodes drawn as GAP; a visible GAP
  // card is reported too when the fitted view holds one.
  const figures = await page.evaluate(
    () =>
      new Promise((done) => {
        const start = performance.now();
        let cardMs = null;
        const tick = () => {
          const now = performance.now() - start;
          if (cardMs === null && document.querySelector('[data-testid^="studio-node-"][data-status="GAP"]')) cardMs = now;
          const gaps = Number.parseInt(document.querySelector(".outline-counts--gap")?.textContent ?? "0", 10);
          if (gaps > 0) done({ markedMs: now, cardMs, gaps });
          else if (now > 120000) done({ markedMs: null, cardMs, gaps });
          else requestAnimationFrame(tick);
        };
        document.querySelector('[data-testid="actionbar-scan-gaps-btn"]').click();
        requestAnimationFrame(tick);
      }),
  );
  await page.close();
  return figures;
}

if (!existsSync(HOST)) {
  console.log("gap scan end to end: build/bin/talvek-studio is not built; skipped");
} else {
  const browser = await launchChromium();
  try {
    // A fresh host and data folder per size: the studio opens the first project on start.
    for (const count of RUNS) {
      const dataDir = await mkdtemp(join(tmpdir(), "talvek-gap-bench-"));
      const { host, url } = startHost(dataDir);
      try {
        const f = await measure(browser, await url, dataDir, count);
        const ms = (value) => (value === null ? "n/a" : `${value.toFixed(0)} ms`);
        console.log(
          `gap scan on ${count} nodes (Chromium, real engine): canvas marked (${f.gaps} gaps) ${ms(f.markedMs)} ` +
            `after the click; a GAP card in the fitted view ${ms(f.cardMs)}`,
        );
      } finally {
        host.kill("SIGTERM");
        await new Promise((done) => setTimeout(done, 500));
        await rm(dataDir, { recursive: true, force: true });
      }
    }
  } finally {
    await browser.close();
  }
}
