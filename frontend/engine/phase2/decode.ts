// Strict decoding of engine answers. The digest is checked over the exact body text before
// anything in it is read; numbers are quoted before parsing so that large integers stay exact;
// nothing is accepted in part.
import { fail } from "./failure";
import { decodeFrame, isJsonObject, type FrameRules } from "./frame";
import { quoteNumbers } from "./quote-numbers";
import {
  ENGINE_RUN_SOURCE,
  ENGINE_SCOPE,
  FRAMES_PER_RUN,
  TELEMETRY_SCHEMA,
  type Phase2Frame,
  type Phase2Telemetry,
} from "./telemetry";

/** The parts of an HTTP response the decoder reads; a fetch Response is one. */
export interface Phase2HttpResponse {
  status: number;
  headers: { get(name: string): string | null };
  text(): Promise<string>;
}

export const DIGEST_HEADER = "X-CP-Digest";
const HEX_DIGEST = /^[0-9a-f]{64}$/;
// Domain separation: a digest made for another kind of contract document never matches here.
const DIGEST_PREFIX = "quorvelin-cp-contract/1\u0000cp-phase2-simulation-result/1\u0000";

export function isHexDigest(value: unknown): value is string {
  return typeof value === "string" && HEX_DIGEST.test(value);
}

/** Lower-case hex SHA-256 of the domain prefix followed by the UTF-8 bytes of the body. */
export async function phase2ResponseDigest(body: string): Promise<string> {
  const bytes = new TextEncoder().encode(DIGEST_PREFIX + body);
  const hash = new Uint8Array(await globalThis.crypto.subtle.digest("SHA-256", bytes));
  return Array.from(hash, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

const RESPONSE_FRAME_RULES: FrameRules = {
  // After quoting, the index i arrives as the text of i.
  frameIndexMatches: (value, index) => value === String(index),
  receiptDigestValid: (value) => typeof value === "string",
  notObject: "invalid_phase2_payload",
  badFrame: "invalid_phase2_frame",
  rationalNotObject: "invalid_phase2_payload",
  rationalPartNotText: "invalid_phase2_rational",
  badDenominator: null,
};

const STREAM_FRAME_RULES: FrameRules = {
  frameIndexMatches: (value, index) => value === index,
  receiptDigestValid: isHexDigest,
  notObject: "invalid_phase2_stream_frame",
  badFrame: "invalid_phase2_stream_frame",
  rationalNotObject: "invalid_phase2_stream_frame",
  rationalPartNotText: "invalid_phase2_stream_frame",
  badDenominator: "invalid_phase2_stream_frame",
};

function parseQuoted(body: string): unknown {
  const quoted = quoteNumbers(body);
  try {
    return JSON.parse(quoted);
  } catch {
    return fail("invalid_phase2_json");
  }
}

function hasResponseValues(document: Record<string, unknown>): boolean {
  return (
    document.schema_version === TELEMETRY_SCHEMA &&
    document.scope === ENGINE_SCOPE &&
    document.flowpipe_status === "not_computed" &&
    document.assessment === "not_checked" &&
    document.trusted === false &&
    Array.isArray(document.frames) &&
    document.frames.length === FRAMES_PER_RUN
  );
}

/** An engine run, or a failure with one of the fixed phase-2 codes. */
export async function decodePhase2Response(response: Phase2HttpResponse): Promise<Phase2Telemetry> {
  if (response.status < 200 || response.status > 299) fail(`phase2_http_${response.status}`);
  const body = await response.text();
  const digest = response.headers.get(DIGEST_HEADER);
  if (!isHexDigest(digest)) fail("phase2_digest_missing");
  if ((await phase2ResponseDigest(body)) !== digest) fail("phase2_digest_mismatch");
  const document = parseQuoted(body);
  if (!isJsonObject(document) || !hasResponseValues(document)) fail("invalid_phase2_payload");
  const frames = (document.frames as unknown[]).map((raw, index) =>
    decodeFrame(raw, index, RESPONSE_FRAME_RULES),
  );
  return {
    source: ENGINE_RUN_SOURCE,
    scope: ENGINE_SCOPE,
    frames,
    digest,
    flowpipe_status: "not_computed",
    assessment: "not_checked",
    trusted: false,
  };
}

/** One streamed frame at the expected position; its rationals must arrive as texts. */
export function decodeStreamFrame(frame: unknown, expectedIndex: number): Phase2Frame {
  return decodeFrame(frame, expectedIndex, STREAM_FRAME_RULES);
}
