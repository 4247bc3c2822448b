// @vitest-environment node
import { readFileSync } from "node:fs";
import { fileURLToPath, pathToFileURL } from "node:url";
import { describe, expect, it } from "vitest";
import { loadGuardModule } from "../../guard/guardModule";
import { guardRows } from "./guardPanelText";
import { computeVisualFallback, FALLBACK_WARNING, GuardRuntime, type GuardInputs } from "./guardRuntime";

const wasmDir = fileURLToPath(new URL("../../public/wasm/", import.meta.url));
const loadReal = () =>
  loadGuardModule(undefined, {
    loaderUrl: pathToFileURL(`${wasmDir}talvek_v_wasm.js`).href,
    wasmBinary: readFileSync(`${wasmDir}talvek_v_wasm.wasm`),
  });

const defaults: GuardInputs = { frictionMu: 0.85, distanceM: 100, speedMps: 100 / 3.6, leadSpeedMps: 0, sensorDelayS: 0.002, candidateAccel: 1.2 };
const row = (rows: Array<[string, string]>, name: string) => rows.find(([n]) => n === name)?.[1];

describe("guard runtime with the compiled guard", () => {
  it("admits the default candidate at 100 m and requests a fallback at 30 m", async () => {
    const runtime = new GuardRuntime(loadReal);
    expect(await runtime.loadEnvelopeGuard()).toBe(true);
    const near = guardRows(runtime.evaluate(defaults, 1));
    expect([row(near, "Engine"), row(near, "Decision"), row(near, "MRM"), row(near, "h(x)")]).toEqual(["wasm", "0", "none", "51.72 m"]);
    const far = guardRows(runtime.evaluate({ ...defaults, distanceM: 30 }, 1.1));
    expect([row(far, "Decision"), row(far, "MRM"), row(far, "h(x)"), row(far, "Proposed acceleration")]).toEqual(["6", "requested", "-18.28 m", "—"]);
  });

  it("reconfigures only when friction or delay change, and falls back for a refused friction", async () => {
    const warnings: unknown[] = [];
    const module = await loadReal();
    let configures = 0;
    const counting = {
      WasmEnvelopeGuard: class {
        inner = new module.WasmEnvelopeGuard();
        configure_parameters(...args: Parameters<InstanceType<typeof module.WasmEnvelopeGuard>["configure_parameters"]>) {
          configures += 1;
          return this.inner.configure_parameters(...args);
        }
        evaluate(...args: Parameters<InstanceType<typeof module.WasmEnvelopeGuard>["evaluate"]>) {
          return this.inner.evaluate(...args);
        }
      },
    } as unknown as typeof module;
    const runtime = new GuardRuntime(async () => counting, (m) => warnings.push(m));
    await runtime.loadEnvelopeGuard();
    runtime.evaluate(defaults, 1);
    runtime.evaluate({ ...defaults, distanceM: 50 }, 1.1);
    expect(configures).toBe(1);
    runtime.evaluate({ ...defaults, frictionMu: 0.5 }, 1.2);
    expect(configures).toBe(2);
    const refused = runtime.evaluate({ ...defaults, frictionMu: 2 }, 1.3);
    expect(refused.engine).toBe("ts-visual-only");
    runtime.evaluate({ ...defaults, frictionMu: 2 }, 1.4);
    expect(warnings).toEqual([FALLBACK_WARNING]);
  });
});

describe("guard runtime without the loader", () => {
  it("loads once, warns once and answers with the visual fallback", async () => {
    const warnings: unknown[] = [];
    let loads = 0;
    const runtime = new GuardRuntime(
      () => {
        loads += 1;
        return Promise.reject(new Error("404"));
      },
      (m) => warnings.push(m),
    );
    expect(await Promise.all([runtime.loadEnvelopeGuard(), runtime.loadEnvelopeGuard()])).toEqual([false, false]);
    expect(await runtime.loadEnvelopeGuard()).toBe(false);
    const rows = guardRows(runtime.evaluate(defaults, 1));
    runtime.evaluate(defaults, 2);
    expect(loads).toBe(1);
    expect(warnings).toEqual([FALLBACK_WARNING]);
    expect([row(rows, "Engine"), row(rows, "Decision"), row(rows, "MRM")]).toEqual(["ts-visual-only", "visual only", "no decision"]);
  });

  it("computes the barrier in double precision", () => {
    const r = computeVisualFallback(defaults);
    expect(r.barrierMarginH).toBeCloseTo(100 - (100 / 3.6) * 0.002 - (100 / 3.6) ** 2 / (2 * 8), 12);
    expect(r.bufferedMargin).toBeCloseTo(r.barrierMarginH! - r.deltaBuffer!, 12);
    expect(computeVisualFallback({ ...defaults, frictionMu: 0 }).barrierMarginH).toBeNull();
  });

  it("shows loading before a result and the timer resolution note for 0 µs", () => {
    expect(guardRows(null)[0]).toEqual(["Engine", "loading"]);
    const zero = { ...computeVisualFallback(defaults), engine: "wasm" as const, decisionCode: 0, executionTimeUs: 0, fallbackRequested: false };
    expect(row(guardRows(zero), "WASM clock")).toBe("below timer resolution");
  });
});
