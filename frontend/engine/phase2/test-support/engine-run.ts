// Engine answers for the decoder and client tests, built the way the engine writes them: bare
// JSON integers, the digest header over the exact body text, computed here with Node's own
// SHA-256 rather than the code under test.
import { createHash } from "node:crypto";
import { runLocalPhase2Simulation } from "../simulation";
import type { Phase2Params } from "../telemetry";

export const RECEIPT = "ab".repeat(32);

/** A valid engine run document (rationals still as texts; see engineBody). */
export function engineRunDocument(
  params: Phase2Params = { initialAngle: "0.8", torqueMax: "1", injectNeuralFault: false },
) {
  const frames = runLocalPhase2Simulation(params).frames.map((frame) => ({
    ...frame,
    arbitration_receipt_digest: RECEIPT,
  }));
  return {
    schema_version: "cp-phase2-telemetry/1",
    scope: "sampled_reference_euler_unchecked/1",
    flowpipe_status: "not_computed",
    assessment: "not_checked",
    trusted: false,
    frames,
  };
}

/** JSON text with every integer text of a rational written as a bare integer. */
export function engineBody(document: unknown): string {
  return JSON.stringify(document).replace(/"(numerator|denominator)":"(-?\d+)"/g, '"$1":$2');
}

export function engineDigest(body: string): string {
  return createHash("sha256")
    .update("quorvelin-cp-contract/1\0cp-phase2-simulation-result/1\0", "utf8")
    .update(body, "utf8")
    .digest("hex");
}

export function engineResponse(
  body: string,
  init: { status?: number; digest?: string | null; headers?: Record<string, string> } = {},
): Response {
  const headers: Record<string, string> = { "Content-Type": "application/json", ...init.headers };
  const digest = init.digest === undefined ? engineDigest(body) : init.digest;
  if (digest !== null) headers["X-CP-Digest"] = digest;
  return new Response(body, { status: init.status ?? 200, headers });
}
