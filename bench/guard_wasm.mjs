// Times WasmEnvelopeGuard.evaluate through the embind binding (admitted and margin-exhausted
// paths), then the native Google Benchmark binary of the same calls when it is built, and prints
// the WASM/native ratio of the medians. Both sides count CPU time of this process, not wall
// time, so a busy shared machine does not distort the ratio. Run with cwd frontend/.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";

const wasmDir = resolve("public/wasm");
const nativeBench = resolve("../build/bench/guard_evaluate_bench");
const { default: factory } = await import(pathToFileURL(resolve(wasmDir, "talvek_v_wasm.js")).href);
const guardModule = await factory({ wasmBinary: readFileSync(resolve(wasmDir, "talvek_v_wasm.wasm")) });

const BATCH = 2000;
const BATCHES = 200;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timeEvaluate(gap, expectedDecision) {
  const guard = new guardModule.WasmEnvelopeGuard();
  guard.configure_parameters(42, 10, 0.85, -8, 2, 0.1, 1 / 60, 8);
  let t = 1;
  const run = () => {
    for (let i = 0; i < BATCH; i++) {
      t += 0.1;
      const result = guard.evaluate(100 / 3.6, 0, gap, 1.2, 0, t);
      if (result.decision_code !== expectedDecision) throw new Error(`decision ${result.decision_code}`);
    }
  };
  for (let i = 0; i < 20; i++) run(); // let the engine tier up first
  const perCallUs = [];
  for (let b = 0; b < BATCHES; b++) {
    const start = process.cpuUsage();
    run();
    const used = process.cpuUsage(start);
    perCallUs.push((used.user + used.system) / BATCH);
  }
  guard.delete();
  return median(perCallUs);
}

function nativeMediansUs() {
  if (!existsSync(nativeBench)) return null;
  const out = execFileSync(nativeBench, ["--benchmark_format=json"], { encoding: "utf8" });
  const medians = {};
  for (const b of JSON.parse(out).benchmarks) {
    if (b.aggregate_name !== "median") continue;
    medians[b.run_name.split("/")[0]] = b.cpu_time / 1000; // ns → µs
  }
  return medians;
}

const wasm = {
  EvaluateAdmitted: timeEvaluate(100, 0),
  EvaluateMarginExhausted: timeEvaluate(30, 6),
};
const native = nativeMediansUs();
for (const [name, us] of Object.entries(wasm)) {
  let line = `${name}: wasm median CPU ${us.toFixed(3)} µs/call (${Math.round(1e6 / us)} calls/s)`;
  const nativeUs = native?.[name];
  if (nativeUs !== undefined) {
    line += `, native median CPU ${nativeUs.toFixed(3)} µs/call, wasm/native ${(us / nativeUs).toFixed(2)}`;
  }
  console.log(line);
}
if (!native) console.log(`native benchmark not built (${nativeBench}): no ratio`);
