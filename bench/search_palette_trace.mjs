// Where a palette key's time goes: the studio holds a generated argument of N nodes (web demo
// mode, headless Chromium), the palette is open, and a query is typed while Chromium records a
// trace. Prints the renderer main thread's time per key and per frame, by phase, and the page's
// element count. Phases are summed from trace events, so a busy machine inflates them less than
// it does the wall-clock figures of search_palette.mjs; the CPU column (the thread's own running
// time) even less, as it leaves out the time the thread waited for a core. Compare builds side
// by side.
// Run after a frontend build: node bench/search_palette_trace.mjs [nodes] [trace.json]
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { commitAndWaitReady, launchChromium, serveDist, stageGeneratedArgument } from "./support/studio.mjs";

const COUNT = Number(process.argv[2] ?? 5000);
const QUERY = "goal 12";
const PASSES = 3;
const CATEGORIES = "devtools.timeline,disabled-by-default-devtools.timeline,blink,cc,v8.execute";
const PHASES = {
  "key handling": ["Editor::HandleKeyboardEvent"],
  "frame (all)": ["ProxyMain::BeginMainFrame"],
  "  style": ["Document::recalcStyle"],
  "  layout": ["LocalFrameView::performLayout"],
  "  paint+layers": ["LocalFrameView::RunPaintLifecyclePhase"],
  "    layerize": ["PaintArtifactCompositor::Update"],
  "  commit": ["ProxyMain::BeginMainFrame::commit"],
};

async function recordTyping(page) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on("Tracing.dataCollected", (message) => events.push(...message.value));
  const complete = new Promise((done) => cdp.once("Tracing.tracingComplete", done));
  await cdp.send("Tracing.start", { categories: CATEGORIES, transferMode: "ReportEvents" });
  for (let pass = 0; pass < PASSES; pass += 1) {
    await page.fill('[data-testid="canvas-search-input"]', "");
    for (const key of QUERY) {
      await page.keyboard.press(key === " " ? "Space" : key);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    }
  }
  await cdp.send("Tracing.end");
  await complete;
  return events;
}

/** Milliseconds of each phase on the renderer's main thread, and the number of frames. */
function phaseTimes(events) {
  const main = new Set(
    events
      .filter((e) => e.ph === "M" && e.name === "thread_name" && e.args.name === "CrRendererMain")
      .map((e) => `${e.pid}:${e.tid}`),
  );
  const sums = Object.fromEntries(Object.keys(PHASES).map((phase) => [phase, 0]));
  const cpu = { ...sums };
  let frames = 0;
  for (const e of events) {
    if (e.ph !== "X" || e.dur === undefined || !main.has(`${e.pid}:${e.tid}`)) continue;
    if (e.name === "ProxyMain::BeginMainFrame") frames += 1;
    for (const [phase, names] of Object.entries(PHASES)) {
      if (!names.includes(e.name)) continue;
      sums[phase] += e.dur / 1000;
      cpu[phase] += (e.tdur ?? e.dur) / 1000;
    }
  }
  return { sums, cpu, frames };
}

const { server, origin } = await serveDist();
const browser = await launchChromium();
const dir = await mkdtemp(join(tmpdir(), "search-trace-"));
try {
  const page = await stageGeneratedArgument(browser, origin, dir, COUNT);
  await commitAndWaitReady(page, COUNT);
  await page.keyboard.press("Control+K");
  await page.waitForSelector('[data-testid="canvas-search-input"]');
  await page.waitForTimeout(500);
  const elements = await page.evaluate(() => document.getElementsByTagName("*").length);
  const events = await recordTyping(page);
  if (process.argv[3]) await writeFile(process.argv[3], JSON.stringify({ traceEvents: events }));
  const keys = QUERY.length * PASSES;
  const { sums, cpu, frames } = phaseTimes(events);
  console.log(`load average ${(await import("node:fs")).readFileSync("/proc/loadavg", "utf8").split(" ")[0]}`);
  console.log(`${COUNT} nodes, ${elements} elements in the page, ${keys} keys, ${frames} frames`);
  for (const [phase, ms] of Object.entries(sums))
    console.log(
      `${phase.padEnd(14)} ${(ms / keys).toFixed(2).padStart(6)} ms per key ${(ms / Math.max(frames, 1)).toFixed(2).padStart(6)} ms per frame  CPU ${(cpu[phase] / keys).toFixed(2).padStart(6)} ms per key`,
    );
} finally {
  await browser.close();
  server.close();
  await rm(dir, { recursive: true, force: true });
}
