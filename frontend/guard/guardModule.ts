// Typed seam to the compiled envelope guard: the shapes the module exposes and a loader for
// "/wasm/talvek_v_wasm.js". The guard panel builds on this; nothing here decides anything.

/** Result of one evaluation, field for field as the module returns it. */
export interface WasmGuardResult {
  admitted: boolean;
  u_safe_accel: number;
  u_safe_steer: number;
  action_type: number;
  decision_code: number;
  barrier_margin_h: number;
  delta_buffer: number;
  buffered_margin: number;
  execution_time_us: number;
  has_margin: boolean;
  fallback_requested: boolean;
  fallback_accel_request: number;
  manifest_pinned: boolean;
  trusted: boolean;
  actuation_authorized: boolean;
}

/** Vehicle state record of the module's interface; no guard operation takes it. */
export interface WasmKinematicState {
  velocity_mps: number;
  lead_velocity_mps: number;
  distance_to_lead_m: number;
  heading_rad: number;
  timestamp_s: number;
}

export interface WasmEnvelopeGuard {
  configure_parameters(
    vMax: number,
    jerkMax: number,
    friction: number,
    aMin: number,
    aMax: number,
    reactionDelayS: number,
    controlPeriodS: number,
    brakingDecel: number,
  ): boolean;
  initialize_manifest(manifestBase64: string, expectedDigestHex: string): boolean;
  evaluate(
    v: number,
    vLead: number,
    gap: number,
    candidateAccel: number,
    candidateSteer: number,
    timeS: number,
  ): WasmGuardResult;
  reset(): void;
  get_manifest_digest(): string;
  /** Frees the instance inside the module (embind objects are not garbage collected). */
  delete(): void;
}

export interface GuardModule {
  WasmEnvelopeGuard: new () => WasmEnvelopeGuard;
}

export type LocateFile = (file: string, prefix: string) => string;

export interface GuardModuleOptions {
  locateFile?: LocateFile;
  /** The binary itself, for hosts without fetch of the module's URL (Node tests). */
  wasmBinary?: Uint8Array;
}

type GuardModuleFactory = (options: GuardModuleOptions) => Promise<GuardModule>;

export const GUARD_LOADER_URL = "/wasm/talvek_v_wasm.js";

export const locateGuardFile: LocateFile = (file) => `/wasm/${file}`;

/** Imports the loader script and instantiates the module; rejects when either fails. */
export async function loadGuardModule(
  locateFile: LocateFile = locateGuardFile,
  options: { loaderUrl?: string; wasmBinary?: Uint8Array } = {},
): Promise<GuardModule> {
  const loaderUrl = options.loaderUrl ?? GUARD_LOADER_URL;
  const loader = (await import(/* @vite-ignore */ loaderUrl)) as { default: GuardModuleFactory };
  const moduleOptions: GuardModuleOptions = { locateFile };
  if (options.wasmBinary) moduleOptions.wasmBinary = options.wasmBinary;
  return loader.default(moduleOptions);
}
