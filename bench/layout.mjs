// Times computeGsnLayout against dagre on generated arguments of 1,000, 10,000 and 50,000 nodes.
// Run with cwd frontend/ (`node ../bench/layout.mjs`); the TypeScript layout is bundled on the fly
// with rolldown from frontend/node_modules, so no build step is needed.
// Optional argument: a comma-separated list of sizes, e.g. `node ../bench/layout.mjs 1000,10000`.
// dagre is superlinear and needs many minutes at 50,000 nodes, so each dagre run happens in a
// worker with a time budget (LAYOUT_BENCH_DAGRE_BUDGET_S, default 900 s); a run that exceeds it
// is stopped and reported as a lower bound.
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { isMainThread, parentPort, Worker, workerData } from 'node:worker_threads';

const frontendDir = resolve(dirname(fileURLToPath(import.meta.url)), '../frontend');
const requireFromFrontend = createRequire(resolve(frontendDir, 'package.json'));

async function loadLayout() {
  const { rolldown } = await import(pathToFileURL(requireFromFrontend.resolve('rolldown')).href);
  const bundle = await rolldown({
    input: resolve(frontendDir, 'model/layout/computeGsnLayout.ts'),
    platform: 'node',
    logLevel: 'silent',
  });
  const { output } = await bundle.generate({ format: 'esm' });
  await bundle.close();
  const source = Buffer.from(output[0].code).toString('base64');
  return (await import(`data:text/javascript;base64,${source}`)).computeGsnLayout;
}

// Deterministic so runs compare: mulberry32.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const CHILD_KIND = { goal: 'strategy', strategy: 'goal' };

/**
 * An argument shaped like the reference projects: goals broken down by strategies into
 * sub-goals, evidence under goals, a context beside some goals, and shared evidence edges
 * topping the edge count up to the node count.
 */
function generateArgument(nodeCount, seed = 7) {
  const next = random(seed);
  const nodes = [];
  const edges = [];
  const solutions = [];
  const link = (kind, from, to) =>
    edges.push({ id: `e${edges.length}`, revision: 1, kind, source: { node_id: from, revision: 1 }, target: { node_id: to, revision: 1 } });
  const add = (kind) => {
    const node = { id: `N${nodes.length}`, revision: 1, kind, statement: `${kind} ${nodes.length}` };
    if (kind === 'solution') {
      node.uncertain_value = { interval: { lower: '9/10', upper: '1' }, credal_set: [{ lower: '9/10', upper: '1' }], proof_status: 'PROVEN' };
      solutions.push(nodes.length);
    }
    nodes.push(node);
    return node;
  };
  const queue = [add('goal')];
  for (let head = 0; head < queue.length && nodes.length < nodeCount; head++) {
    const parent = queue[head];
    if (parent.kind === 'goal' && next() < 0.08 && nodes.length < nodeCount) link('in_context_of', parent.id, add('context').id);
    const fanOut = 1 + Math.floor(next() * 3);
    for (let i = 0; i < fanOut && nodes.length < nodeCount; i++) {
      const kind = parent.kind === 'goal' && next() < 0.35 ? 'solution' : CHILD_KIND[parent.kind];
      const child = add(kind);
      link('supported_by', parent.id, child.id);
      if (kind !== 'solution') queue.push(child);
    }
  }
  const goals = nodes.filter((n) => n.kind === 'goal');
  while (edges.length < nodes.length && solutions.length > 0) {
    const goal = goals[Math.floor(next() * goals.length)];
    const evidence = nodes[solutions[Math.floor(next() * solutions.length)]];
    link('supported_by', goal.id, evidence.id);
  }
  return { schema_version: '0.5', graph_id: `bench-${nodeCount}`, revision: 1, nodes, edges };
}

function layoutWithDagre(dagre, graph) {
  const g = new dagre.graphlib.Graph({ multigraph: true });
  g.setGraph({ rankdir: 'TB', nodesep: 50, ranksep: 140 });
  g.setDefaultEdgeLabel(() => ({}));
  for (const node of graph.nodes) g.setNode(node.id, { width: 260, height: 108 });
  for (const edge of graph.edges) g.setEdge(edge.source.node_id, edge.target.node_id, {}, edge.id);
  dagre.layout(g);
  return g;
}

/** Median and fastest of `repeats` runs; the fastest is the steadier figure on a busy machine. */
function time(run, repeats) {
  const samples = [];
  for (let i = 0; i < repeats; i++) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  samples.sort((a, b) => a - b);
  return { median: samples[Math.floor(samples.length / 2)], min: samples[0] };
}

/** Median dagre time for the generated graph of `size` nodes, or null when over budget. */
function timeDagreInWorker(size, repeats, budgetMs) {
  return new Promise((resolvePromise, reject) => {
    const worker = new Worker(fileURLToPath(import.meta.url), { workerData: { size, repeats } });
    const timer = setTimeout(() => {
      void worker.terminate();
      resolvePromise(null);
    }, budgetMs);
    worker.once('message', (ms) => {
      clearTimeout(timer);
      void worker.terminate();
      resolvePromise(ms);
    });
    worker.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
}

async function main() {
  const sizes = (process.argv[2] ?? '1000,10000,50000').split(',').map(Number);
  const budgetMs = Number(process.env.LAYOUT_BENCH_DAGRE_BUDGET_S ?? 900) * 1000;
  const computeGsnLayout = await loadLayout();

  console.log('nodes\tedges\tcomputeGsnLayout ms (median, fastest)\tdagre ms\tdagre / ours (median)');
  for (const size of sizes) {
    const graph = generateArgument(size);
    const gaps = new Set(graph.nodes.filter((_, i) => i % 97 === 0).map((n) => n.id));
    const ours = () => computeGsnLayout(graph, gaps, () => {}, null);
    for (let i = 0; i < 10; i++) ours(); // let the JIT settle
    const { median: oursMs, min: oursMin } = time(ours, size >= 50000 ? 9 : 25);
    const dagreMs = await timeDagreInWorker(size, size >= 10000 ? 1 : 3, budgetMs);
    const dagreText = dagreMs === null ? `>${budgetMs}` : dagreMs.toFixed(1);
    const ratio = ((dagreMs ?? budgetMs) / oursMs).toFixed(0);
    console.log(`${graph.nodes.length}\t${graph.edges.length}\t${oursMs.toFixed(2)}, ${oursMin.toFixed(2)}\t${dagreText}\t${dagreMs === null ? '>' : ''}${ratio}x`);
  }
}

if (isMainThread) {
  await main();
} else {
  const dagre = requireFromFrontend('dagre');
  const graph = generateArgument(workerData.size);
  parentPort.postMessage(time(() => layoutWithDagre(dagre, graph), workerData.repeats).median);
}
