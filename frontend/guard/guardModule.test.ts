// @vitest-environment node
// Runs the guard's shared case table (guard/test/cases.json, also run natively by GoogleTest)
// against the built WebAssembly module, loaded the way Node can: factory plus wasmBinary.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { fileURLToPath, pathToFileURL } from "node:url";
import { afterEach, beforeAll, describe, expect, it } from "vitest";

import {
  loadGuardModule,
  type GuardModule,
  type WasmEnvelopeGuard,
  type WasmGuardResult,
} from "./guardModule";

type Cell = number | string;
type Layout = [string, number, "id16" | "u32" | "u64" | "f32"][];
interface Setup {
  kind: "none" | "configure" | "manifest";
  arguments?: Cell[];
  set?: Record<string, Cell>;
  set_after_hash?: Record<string, Cell>;
  expected_digest?: string;
  text?: string;
}
interface Evaluation {
  input: Cell[];
  expect: Partial<Record<keyof WasmGuardResult, number | boolean>>;
  note?: string;
}
interface Case {
  name: string;
  setup: Setup;
  accepted: boolean;
  digest?: "empty" | "zeros" | "expected_lowercase";
  evaluations: Evaluation[];
  digest_after?: { demo_manifest_at_s: number };
}
interface Table {
  manifest_layout: Layout;
  base_manifest: Record<string, Cell>;
  demo_manifest: Record<string, Cell>;
  cases: Case[];
}

const wasmDir = fileURLToPath(new URL("../public/wasm/", import.meta.url));
const table = JSON.parse(
  readFileSync(fileURLToPath(new URL("../../guard/test/cases.json", import.meta.url)), "utf8"),
) as Table;

const SINGLE_FIELDS = new Set([
  "u_safe_accel",
  "u_safe_steer",
  "barrier_margin_h",
  "delta_buffer",
  "buffered_margin",
  "fallback_accel_request",
]);

function num(cell: Cell): number {
  return typeof cell === "number" ? cell : Number(cell); // "NaN", "Infinity", "-Infinity"
}

function writeManifest(values: Record<string, Cell>): Uint8Array {
  const bytes = new Uint8Array(232);
  applyFields(bytes, values);
  bytes.set(sha256(bytes.subarray(0, 200)), 200);
  return bytes;
}

function applyFields(bytes: Uint8Array, values: Record<string, Cell>): void {
  const view = new DataView(bytes.buffer);
  for (const [name, offset, type] of table.manifest_layout) {
    const value = values[name];
    if (value === undefined) continue;
    if (type === "id16") bytes.set(Buffer.from(String(value), "hex"), offset);
    else if (type === "u32") view.setUint32(offset, Number(value));
    else if (type === "u64") view.setBigUint64(offset, BigInt(value));
    else view.setFloat32(offset, num(value));
  }
}

function sha256(bytes: Uint8Array): Uint8Array {
  return new Uint8Array(createHash("sha256").update(bytes).digest());
}

function hex(bytes: Uint8Array): string {
  return Buffer.from(bytes).toString("hex");
}

function buildManifest(setup: Setup): { text: string; expected: string; digest: string } {
  const bytes = writeManifest({ ...table.base_manifest, ...setup.set });
  const digest = bytes.slice(200);
  if (setup.set_after_hash) applyFields(bytes, setup.set_after_hash);
  let text = Buffer.from(bytes).toString("base64");
  const edit = setup.text ?? "as_is";
  if (edit === "drop_last") text = text.slice(0, -1);
  else if (edit === "append") text += "A";
  else if (edit === "bad_character") text = "*" + text.slice(1);
  else if (edit === "url_safe_character") text = text.slice(0, 5) + "-" + text.slice(6);
  else if (edit === "inner_padding") text = text.slice(0, 100) + "=" + text.slice(101);
  const kind = setup.expected_digest ?? "stored";
  let expected = hex(digest);
  if (kind === "stored_uppercase") expected = expected.toUpperCase();
  else if (kind === "other") expected = hex(Uint8Array.from(digest, (b, i) => (i === 0 ? b ^ 1 : b)));
  else if (kind === "short") expected = expected.slice(0, 63);
  else if (kind === "non_hex") expected = "g" + expected.slice(1);
  return { text, expected, digest: hex(digest) };
}

function demoDigestAt(seconds: number): string {
  const values = { ...table.demo_manifest, reference_time_ns: String(BigInt(Math.trunc(seconds * 1e9))) };
  return hex(writeManifest(values).slice(200));
}

function checkInvariants(r: WasmGuardResult): void {
  expect(r.trusted).toBe(false);
  expect(r.actuation_authorized).toBe(false);
  expect(r.decision_code).toBeLessThanOrEqual(6);
  expect(r.admitted).toBe(r.decision_code <= 1);
  expect(r.action_type).toBe(r.decision_code <= 1 ? r.decision_code : 2);
  if (!r.admitted) expect([r.u_safe_accel, r.u_safe_steer]).toEqual([0, 0]);
  if (!r.has_margin) expect([r.barrier_margin_h, r.delta_buffer, r.buffered_margin]).toEqual([0, 0, 0]);
  if (!r.fallback_requested) expect(r.fallback_accel_request).toBe(0);
  expect(Number.isFinite(r.execution_time_us) && r.execution_time_us >= 0).toBe(true);
}

function checkExpectations(r: WasmGuardResult, want: Evaluation["expect"]): void {
  for (const [field, value] of Object.entries(want)) {
    const actual = r[field as keyof WasmGuardResult];
    // Single-precision fields must match the reference value to the last bit.
    const expected = SINGLE_FIELDS.has(field) ? Math.fround(value as number) : value;
    expect({ field, value: actual }).toEqual({ field, value: expected });
  }
}

let guardModule: GuardModule;
let guard: WasmEnvelopeGuard | undefined;

beforeAll(async () => {
  guardModule = await loadGuardModule(undefined, {
    loaderUrl: pathToFileURL(`${wasmDir}talvek_v_wasm.js`).href,
    wasmBinary: readFileSync(`${wasmDir}talvek_v_wasm.wasm`),
  });
});

afterEach(() => {
  guard?.delete();
  guard = undefined;
});

describe("guard module (WebAssembly build)", () => {
  it("exposes the guard class and a result record with exactly the documented fields", () => {
    guard = new guardModule.WasmEnvelopeGuard();
    const result = guard.evaluate(1, 1, 1, 1, 1, 1);
    expect(Object.keys(result).sort()).toEqual(
      [
        "actuation_authorized",
        "admitted",
        "action_type",
        "barrier_margin_h",
        "buffered_margin",
        "decision_code",
        "delta_buffer",
        "execution_time_us",
        "fallback_accel_request",
        "fallback_requested",
        "has_margin",
        "manifest_pinned",
        "trusted",
        "u_safe_accel",
        "u_safe_steer",
      ].sort(),
    );
  });

  it.each(table.cases.map((c) => [c.name, c] as const))("%s", (_name, c) => {
    const g = new guardModule.WasmEnvelopeGuard();
    guard = g;
    let expectedDigest = "";
    let accepted = true;
    if (c.setup.kind === "configure") {
      const a = (c.setup.arguments ?? []).map(num);
      accepted = g.configure_parameters(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    } else if (c.setup.kind === "manifest") {
      const manifest = buildManifest(c.setup);
      accepted = g.initialize_manifest(manifest.text, manifest.expected);
      expectedDigest = manifest.digest;
    }
    expect(accepted).toBe(c.accepted);
    if (c.digest) {
      const want = { empty: "", zeros: "0".repeat(64), expected_lowercase: expectedDigest }[c.digest];
      expect(g.get_manifest_digest()).toBe(want);
    }
    for (const evaluation of c.evaluations) {
      const [v, vLead, gap, accel, steer, t] = evaluation.input.map(num);
      const result = g.evaluate(v, vLead, gap, accel, steer, t);
      checkInvariants(result);
      checkExpectations(result, evaluation.expect);
    }
    if (c.digest_after) {
      expect(g.get_manifest_digest()).toBe(demoDigestAt(c.digest_after.demo_manifest_at_s));
    }
  });
});
