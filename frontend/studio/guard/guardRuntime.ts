// The page's one envelope guard: loaded at most once, configured on demand for the dock's
// friction and sensor delay, and replaced by a visual-only computation whenever it cannot answer.
import { loadGuardModule, type WasmEnvelopeGuard, type WasmGuardResult } from "../../guard/guardModule";

export interface GuardInputs {
  frictionMu: number;
  distanceM: number;
  speedMps: number;
  leadSpeedMps: number;
  sensorDelayS: number;
  candidateAccel: number;
}

export interface GuardDisplayResult {
  engine: "wasm" | "ts-visual-only";
  decisionCode: number | null;
  barrierMarginH: number | null;
  deltaBuffer: number | null;
  bufferedMargin: number | null;
  uSafeAccel: number | null;
  executionTimeUs: number | null;
  fallbackRequested: boolean | null;
}

export const FALLBACK_WARNING = "[TALVEK_V_WASM] Running in TS Fallback mode (visual only).";

// The demonstration parameters the guard is configured with.
const V_MAX = 42;
const JERK_MAX = 10;
const A_MIN = -8;
const A_MAX = 2;
const TRACKING_ERROR = 0.2;
const PERIOD_S = 1 / 60;
const G = 9.80665;
const MAX_BRAKE = 8;

export function brakingDecel(frictionMu: number): number {
  return Math.min(MAX_BRAKE, G * frictionMu);
}

export function computeVisualFallback(inputs: GuardInputs): GuardDisplayResult {
  const ab = brakingDecel(inputs.frictionMu);
  const v = inputs.speedMps;
  const tau = inputs.sensorDelayS;
  const h = inputs.distanceM - v * tau - (v * v - inputs.leadSpeedMps ** 2) / (2 * ab);
  const T = tau + V_MAX / ab;
  const aTrack = A_MAX + TRACKING_ERROR;
  const delta = PERIOD_S * (V_MAX + aTrack * T) + 0.5 * (aTrack + JERK_MAX * T + (aTrack * aTrack) / ab) * PERIOD_S * PERIOD_S;
  const ok = Number.isFinite(h) && Number.isFinite(delta) && ab > 0;
  return {
    engine: "ts-visual-only",
    decisionCode: null,
    barrierMarginH: ok ? h : null,
    deltaBuffer: ok ? delta : null,
    bufferedMargin: ok ? h - delta : null,
    uSafeAccel: null,
    executionTimeUs: null,
    fallbackRequested: null,
  };
}

export function fromWasm(result: WasmGuardResult): GuardDisplayResult {
  const finite = (x: number) => (Number.isFinite(x) ? x : null);
  return {
    engine: "wasm",
    decisionCode: result.decision_code,
    barrierMarginH: result.has_margin ? finite(result.barrier_margin_h) : null,
    deltaBuffer: result.has_margin ? finite(result.delta_buffer) : null,
    bufferedMargin: result.has_margin ? finite(result.buffered_margin) : null,
    uSafeAccel: result.admitted ? finite(result.u_safe_accel) : null,
    executionTimeUs: finite(result.execution_time_us),
    fallbackRequested: result.fallback_requested,
  };
}

type Warn = (message: string, cause: unknown) => void;

/** One guard per page; `load` and `warn` are seams for tests. */
export class GuardRuntime {
  private guard: WasmEnvelopeGuard | null = null;
  private loading: Promise<boolean> | null = null;
  private configKey: string | null = null;
  private warned = false;

  constructor(
    private readonly load: () => Promise<{ WasmEnvelopeGuard: new () => WasmEnvelopeGuard }> = () => loadGuardModule(),
    private readonly warn: Warn = (message, cause) => console.warn(message, cause),
  ) {}

  private fallbackWarning(cause: unknown): void {
    if (this.warned) return;
    this.warned = true;
    this.warn(FALLBACK_WARNING, cause);
  }

  loadEnvelopeGuard(): Promise<boolean> {
    if (this.guard !== null) return Promise.resolve(true);
    this.loading ??= this.load().then(
      (module) => {
        this.guard = new module.WasmEnvelopeGuard();
        return true;
      },
      (error: unknown) => {
        this.fallbackWarning(error);
        return false;
      },
    );
    return this.loading;
  }

  evaluate(inputs: GuardInputs, nowS: number): GuardDisplayResult {
    const guard = this.guard;
    if (guard === null) return computeVisualFallback(inputs);
    try {
      const key = `${inputs.frictionMu}:${inputs.sensorDelayS}`;
      if (this.configKey !== key) {
        const ab = brakingDecel(inputs.frictionMu);
        if (!guard.configure_parameters(V_MAX, JERK_MAX, inputs.frictionMu, A_MIN, A_MAX, inputs.sensorDelayS, PERIOD_S, ab)) {
          this.fallbackWarning("invalid demo parameters");
          return computeVisualFallback(inputs);
        }
        this.configKey = key;
      }
      return fromWasm(guard.evaluate(inputs.speedMps, inputs.leadSpeedMps, inputs.distanceM, inputs.candidateAccel, 0, nowS));
    } catch (error) {
      this.fallbackWarning(error);
      this.configKey = null;
      return computeVisualFallback(inputs);
    }
  }
}

export const PAGE_GUARD = new GuardRuntime();
