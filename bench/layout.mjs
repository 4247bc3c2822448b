// Times computeGsnLayout on generated arguments of 1,000, 10,000 and 50,000 nodes: warm (median of
// many calls) and the first call in a fresh process, which is what opening an argument costs; that
// call runs mostly in the interpreter, so its CPU time is shown too, steadier than wall time on a
// shared machine.
// Peers at the same sizes, each capped at 10,000 nodes: the old dagre, the current @dagrejs/dagre
// and elkjs's layered algorithm. Then edge crossings on shuffled arguments (node order arbitrary,
// as an import from a requirements tool gives it): document order, "Tidy layout", and dagre.
// Run with cwd frontend/ (`node ../bench/layout.mjs`); the TypeScript is bundled on the fly with
// rolldown from frontend/node_modules, so no build step is needed.
// Optional argument: a comma-separated list of sizes, e.g. `node ../bench/layout.mjs 1000,10000`.
// Each peer run happens in a worker with a time budget (LAYOUT_BENCH_PEER_BUDGET_S, default 120 s);
// a run that exceeds it is stopped and reported as a lower bound.
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { isMainThread, parentPort, Worker, workerData } from 'node:worker_threads';

const frontendDir = resolve(dirname(fileURLToPath(import.meta.url)), '../frontend');
const requireFromFrontend = createRequire(resolve(frontendDir, 'package.json'));

/** Bundles a frontend module to plain JavaScript source. */
async function bundle(relative) {
  const { rolldown } = await import(pathToFileURL(requireFromFrontend.resolve('rolldown')).href);
  const build = await rolldown({ input: resolve(frontendDir, relative), platform: 'node', logLevel: 'silent' });
  const { output } = await build.generate({ format: 'esm' });
  await build.close();
  return output[0].code;
}

const importSource = async (code) => import(`data:text/javascript;base64,${Buffer.from(code).toString('base64')}`);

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

/** Node order shuffled: the same argument as an import in arbitrary order would give it. */
function shuffled(graph, seed = 11) {
  const next = random(seed);
  const nodes = [...graph.nodes];
  for (let i = nodes.length - 1; i > 0; i--) {
    const j = Math.floor(next() * (i + 1));
    [nodes[i], nodes[j]] = [nodes[j], nodes[i]];
  }
  return { ...graph, nodes };
}

function dagreGraph(dagre, graph) {
  const g = new dagre.graphlib.Graph({ multigraph: true });
  g.setGraph({ rankdir: 'TB', nodesep: 50, ranksep: 140 });
  g.setDefaultEdgeLabel(() => ({}));
  for (const node of graph.nodes) g.setNode(node.id, { width: 260, height: 108 });
  for (const edge of graph.edges) g.setEdge(edge.source.node_id, edge.target.node_id, {}, edge.id);
  return g;
}

/** Each peer lays the graph out and returns top-left positions by node id. */
const PEERS = {
  'dagre 0.8 (old)': async (graph) => {
    const dagre = requireFromFrontend('dagre');
    const g = dagreGraph(dagre, graph);
    dagre.layout(g);
    return new Map(g.nodes().map((id) => [id, { x: g.node(id).x - 130, y: g.node(id).y - 54 }]));
  },
  '@dagrejs/dagre': async (graph) => {
    const dagre = requireFromFrontend('@dagrejs/dagre');
    const g = dagreGraph(dagre, graph);
    dagre.layout(g);
    return new Map(g.nodes().map((id) => [id, { x: g.node(id).x - 130, y: g.node(id).y - 54 }]));
  },
  'elkjs layered': async (graph) => {
    const ELK = requireFromFrontend('elkjs/lib/elk.bundled.js');
    const elk = new ELK();
    const laid = await elk.layout({
      id: 'root',
      layoutOptions: { 'elk.algorithm': 'layered', 'elk.direction': 'DOWN', 'elk.spacing.nodeNode': '50', 'elk.layered.spacing.nodeNodeBetweenLayers': '140' },
      children: graph.nodes.map((node) => ({ id: node.id, width: 260, height: 108 })),
      edges: graph.edges.map((edge) => ({ id: edge.id, sources: [edge.source.node_id], targets: [edge.target.node_id] })),
    });
    return new Map(laid.children.map((child) => [child.id, { x: child.x, y: child.y }]));
  },
};

/** Median of `repeats` runs and the fastest; the fastest is the steadier figure on a busy machine. */
async function time(run, repeats) {
  const samples = [];
  for (let i = 0; i < repeats; i++) {
    const start = performance.now();
    await run();
    samples.push(performance.now() - start);
  }
  samples.sort((a, b) => a - b);
  return { median: samples[Math.floor(samples.length / 2)], min: samples[0] };
}

/** Runs a peer in a worker; resolves to its median ms (and crossings when asked), or null past the budget. */
function peerInWorker(task, budgetMs) {
  return new Promise((resolvePromise, reject) => {
    const worker = new Worker(fileURLToPath(import.meta.url), { workerData: task });
    const timer = setTimeout(() => {
      void worker.terminate();
      resolvePromise(null);
    }, budgetMs);
    worker.once('message', (answer) => {
      clearTimeout(timer);
      void worker.terminate();
      resolvePromise(answer);
    });
    worker.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
}

/**
 * The first computeGsnLayout call of a fresh Node process on the generated graph of `size` nodes:
 * wall ms and CPU ms of the whole process over the call (compiler and GC helper threads count),
 * and the garbage collections that started during it with their pause ms: on a shared machine
 * their count is a steadier comparison than time. The module is imported before the clock
 * starts, so loading the code is not timed; the graph is made just before, young in the heap as
 * a response the studio has just parsed would be.
 */
function firstCallInFreshProcess(layoutFile, size) {
  const script = `
    const { PerformanceObserver } = await import('node:perf_hooks');
    const { computeGsnLayout } = await import(${JSON.stringify(pathToFileURL(layoutFile).href)});
    const { generate } = await import(${JSON.stringify(import.meta.url)});
    const graph = generate(${size});
    const collections = [];
    const observer = new PerformanceObserver((list) => collections.push(...list.getEntries()));
    observer.observe({ entryTypes: ['gc'] });
    const cpu = process.cpuUsage();
    const start = performance.now();
    computeGsnLayout(graph, new Set(), () => {}, null);
    const ms = performance.now() - start;
    const used = process.cpuUsage(cpu);
    await new Promise((resolve) => setTimeout(resolve, 20)); // GC entries arrive after the call
    observer.disconnect();
    const during = collections.filter((entry) => entry.startTime >= start && entry.startTime < start + ms);
    const gcMs = during.reduce((sum, entry) => sum + entry.duration, 0);
    console.log(ms, (used.user + used.system) / 1000, during.length, gcMs);`;
  const out = execFileSync(process.execPath, ['--input-type=module', '-e', script], { env: { ...process.env, LAYOUT_BENCH_CHILD: '1' } });
  const [ms, cpuMs, collections, gcMs] = out.toString().trim().split(' ').map(Number);
  return { ms, cpuMs, collections, gcMs };
}

const FIRST_CALL_RUNS = 7;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const PEER_CAP = 10000;

async function main() {
  const sizes = (process.argv[2] ?? '1000,10000,50000').split(',').map(Number);
  const budgetMs = Number(process.env.LAYOUT_BENCH_PEER_BUDGET_S ?? 120) * 1000;
  const layoutCode = await bundle('model/layout/computeGsnLayout.ts');
  const { computeGsnLayout } = await importSource(layoutCode);
  const { drawingCrossings } = await importSource(await bundle('model/layout/crossings.ts'));
  const dir = mkdtempSync(resolve(tmpdir(), 'layout-bench-'));
  const layoutFile = resolve(dir, 'layout.mjs');
  writeFileSync(layoutFile, layoutCode);

  try {
    console.log(`Layout time (ms; peers capped at ${PEER_CAP} nodes, budget ${budgetMs / 1000} s each)`);
    console.log(
      [
        'nodes',
        'edges',
        'ours warm median',
        `ours first call (fresh process, median of ${FIRST_CALL_RUNS})`,
        'its CPU ms (median)',
        'its GCs (median)',
        'their pause ms (median)',
        ...Object.keys(PEERS),
      ].join('\t'),
    );
    for (const size of sizes) {
      const graph = generateArgument(size);
      const ours = () => computeGsnLayout(graph, new Set(), () => {}, null);
      for (let i = 0; i < 10; i++) ours(); // let the JIT settle
      const warm = await time(ours, size >= 50000 ? 9 : 25);
      const firsts = Array.from({ length: FIRST_CALL_RUNS }, () => firstCallInFreshProcess(layoutFile, size));
      const peers = [];
      for (const name of Object.keys(PEERS)) {
        if (size > PEER_CAP) peers.push('(not run)');
        else {
          const answer = await peerInWorker({ peer: name, size, repeats: size >= 10000 ? 1 : 3 }, budgetMs);
          peers.push(answer === null ? `>${budgetMs}` : answer.ms.toFixed(1));
        }
      }
      const firstMs = median(firsts.map((f) => f.ms));
      const firstCpuMs = median(firsts.map((f) => f.cpuMs));
      const collections = median(firsts.map((f) => f.collections));
      const gcMs = median(firsts.map((f) => f.gcMs));
      console.log(
        [graph.nodes.length, graph.edges.length, warm.median.toFixed(2), firstMs.toFixed(1), firstCpuMs.toFixed(1), collections, gcMs.toFixed(1), ...peers].join('\t'),
      );
    }

    const crossingsOf = (positions, graph) =>
      drawingCrossings(graph.edges.filter((e) => e.kind === 'supported_by').map((e) => [positions.get(e.source.node_id), positions.get(e.target.node_id)]).filter(([a, b]) => a && b));
    console.log('\nCrossings of support edges on shuffled arguments (tidy time: median ms)');
    console.log(['nodes', 'document order', 'Tidy layout', 'tidy ms', '@dagrejs/dagre', 'tidy / dagre'].join('\t'));
    for (const size of sizes.filter((n) => n <= PEER_CAP)) {
      const graph = shuffled(generateArgument(size));
      const placed = (result) => new Map(result.nodes.map((n) => [n.id, n.position]));
      const plain = crossingsOf(placed(computeGsnLayout(graph)), graph);
      const tidyRun = () => computeGsnLayout(graph, new Set(), () => {}, null, undefined, { tidy: true });
      const tidy = crossingsOf(placed(tidyRun()), graph);
      const tidyMs = (await time(tidyRun, 5)).median;
      const answer = await peerInWorker({ peer: '@dagrejs/dagre', size, repeats: 1, shuffledCrossings: true }, budgetMs);
      const dagre = answer === null ? null : answer.crossings;
      console.log([size, plain, tidy, tidyMs.toFixed(1), dagre ?? `>${budgetMs} ms`, dagre ? (tidy / Math.max(1, dagre)).toFixed(2) : '-'].join('\t'));
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export { generateArgument as generate, shuffled };

if (process.env.LAYOUT_BENCH_CHILD === '1') {
  // Imported by a fresh-process child for the generator only.
} else if (isMainThread) {
  await main();
} else {
  const { peer, size, repeats, shuffledCrossings } = workerData;
  const graph = shuffledCrossings ? shuffled(generateArgument(size)) : generateArgument(size);
  let positions;
  const { median } = await time(async () => {
    positions = await PEERS[peer](graph);
  }, repeats);
  let crossings;
  if (shuffledCrossings) {
    const { drawingCrossings } = await importSource(await bundle('model/layout/crossings.ts'));
    crossings = drawingCrossings(graph.edges.filter((e) => e.kind === 'supported_by').map((e) => [positions.get(e.source.node_id), positions.get(e.target.node_id)]));
  }
  parentPort.postMessage({ ms: median, crossings });
}
