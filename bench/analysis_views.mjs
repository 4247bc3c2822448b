// The time machine's diff on two 10,000-node snapshots, and the compliance matrix's rows, filter
// and search over a 5,000-goal argument, one keystroke at a time (one frame at 60 Hz is 16.7 ms).
// Run with cwd frontend/ (`node ../bench/analysis_views.mjs`); the TypeScript is bundled on the
// fly with rolldown from frontend/node_modules, so no build step is needed.
import { createRequire } from "node:module";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath, pathToFileURL } from "node:url";
import { generatedArgument, percentile } from "./support/studio.mjs";

const frontendDir = resolve(dirname(fileURLToPath(import.meta.url)), "../frontend");
const requireFromFrontend = createRequire(resolve(frontendDir, "package.json"));

async function loadModules() {
  const dir = mkdtempSync(join(tmpdir(), "talvek-analysis-bench-"));
  const entry = join(dir, "entry.ts");
  writeFileSync(
    entry,
    [
      `export { diffGraphs } from ${JSON.stringify(join(frontendDir, "studio/timeMachine/graphDiff.ts"))};`,
      `export { complianceRows } from ${JSON.stringify(join(frontendDir, "studio/matrix/complianceRows.ts"))};`,
      `export { filterRows, filterCounts } from ${JSON.stringify(join(frontendDir, "studio/matrix/matrixFilter.ts"))};`,
      `export { createTranslator } from ${JSON.stringify(join(frontendDir, "i18n/translate.ts"))};`,
    ].join("\n"),
  );
  const { rolldown } = await import(pathToFileURL(requireFromFrontend.resolve("rolldown")).href);
  const build = await rolldown({ input: entry, platform: "node", logLevel: "silent" });
  const { output } = await build.generate({ format: "esm" });
  await build.close();
  rmSync(dir, { recursive: true, force: true });
  return import(`data:text/javascript;base64,${Buffer.from(output[0].code).toString("base64")}`);
}

function timeRuns(runs, body) {
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    body();
    times.push(performance.now() - start);
  }
  return times.sort((a, b) => a - b);
}

const fmt = (ms) => `${ms.toFixed(2)} ms`;

/** The second snapshot: every 50th node re-stated, every 100th evidence shifted, 20 removed, 20 added. */
function revised(graph) {
  const nodes = graph.nodes.slice(20).map((node, i) => {
    if (i % 100 === 0 && node.uncertain_value)
      return { ...node, uncertain_value: { ...node.uncertain_value, interval: { lower: "4/5", upper: "1" } } };
    if (i % 50 === 0) return { ...node, statement: `${node.statement} (revised)` };
    return node;
  });
  for (let i = 0; i < 20; i += 1) nodes.push({ id: `G-new-${i}`, revision: 1, kind: "goal", statement: "Added" });
  return { ...graph, revision: 2, nodes };
}

const { diffGraphs, complianceRows, filterRows, filterCounts, createTranslator } = await loadModules();

const base = generatedArgument(10000);
const target = revised(base);
const first = performance.now();
const firstResult = diffGraphs(base, target);
const firstMs = performance.now() - first;
const diffTimes = timeRuns(30, () => diffGraphs(base, target));
console.log(
  `diff of two 10,000-node snapshots: first ${fmt(firstMs)}, median ${fmt(percentile(diffTimes, 0.5))}, ` +
    `p95 ${fmt(percentile(diffTimes, 0.95))} (${firstResult.totalChanges} changes)`,
);

// 5,000 goals, the four matrix goals at the very end so every look-up walks the whole list.
const t = createTranslator("en");
const goals = Array.from({ length: 5000 }, (_, i) => ({
  id: i >= 4996 ? `G-OP-00${i - 4995}` : `G-${i}`,
  revision: 1,
  kind: "goal",
  statement: `Generated goal ${i}`,
  uncertain_value: { interval: { lower: "1/2", upper: "1" }, credal_set: [], proof_status: i % 2 ? "PROVEN" : "UNPROVEN" },
}));
const graph = { schema_version: "0.5", graph_id: "bench-matrix", revision: 1, nodes: goals, edges: [] };
const inputs = { graph, gapNodeIds: new Set(["G-7", "G-OP-004"]), overrides: new Map([["G-OP-002", "UNPROVEN"]]), checkedOverlayActive: false };
const rowsTimes = timeRuns(50, () => complianceRows(inputs, t));
const rows = complianceRows(inputs, t);
const query = "clause 7 (hara";
const keyTimes = [];
for (let pass = 0; pass < 20; pass += 1) {
  for (let n = 1; n <= query.length; n += 1) {
    const start = performance.now();
    // What one keystroke recomputes in the view: rows (memoised, but counted here), counts, filter.
    const all = complianceRows(inputs, t);
    filterCounts(all);
    filterRows(all, "ALL", query.slice(0, n));
    keyTimes.push(performance.now() - start);
  }
}
keyTimes.sort((a, b) => a - b);
console.log(
  `compliance matrix over 5,000 goals: rows median ${fmt(percentile(rowsTimes, 0.5))}; per keystroke ` +
    `(rows + counts + filter) median ${fmt(percentile(keyTimes, 0.5))}, p95 ${fmt(percentile(keyTimes, 0.95))}, ` +
    `max ${fmt(keyTimes.at(-1))} (${rows.length} rows)`,
);
