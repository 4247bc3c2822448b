// @vitest-environment node
import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { decodePhase2Response, decodeStreamFrame } from "./decode";
import { quoteNumbers } from "./quote-numbers";
import {
  RECEIPT,
  engineBody,
  engineDigest,
  engineResponse,
  engineRunDocument,
} from "./test-support/engine-run";

// Test documents are edited freely, including into shapes no type allows.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Mutable = Record<string, any>;

function bodyWith(change: (document: Mutable) => void): string {
  const document = structuredClone(engineRunDocument()) as Mutable;
  change(document);
  return engineBody(document);
}

const decodeBody = (body: string) => decodePhase2Response(engineResponse(body));
const fraction = (r: { numerator: string; denominator: string } | null) =>
  r === null ? null : `${r.numerator}/${r.denominator}`;

describe("decodePhase2Response accepts an engine run", () => {
  it("keeps every value exactly and tags the run as the engine's", async () => {
    const body = engineBody(engineRunDocument());
    expect(body).toContain('"numerator":409561792499119550999');
    const run = await decodeBody(body);
    expect(run).toMatchObject({
      source: "engine_sampled_unchecked",
      scope: "sampled_reference_euler_unchecked/1",
      digest: engineDigest(body),
      flowpipe_status: "not_computed",
      assessment: "not_checked",
      trusted: false,
    });
    expect(run.frames.map((f) => f.frame_index)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(fraction(run.frames[10].state_vector[0])).toBe("409561792499119550999/500000000000000000000");
    expect(run.frames[0].arbitration_receipt_digest).toBe(RECEIPT);
  });

  it.each([
    [
      "a thirty-digit numerator",
      { numerator: "123456789012345678901234567891", denominator: "1" },
      "123456789012345678901234567891/1",
    ],
    ["6/4", { numerator: "6", denominator: "4" }, "3/2"],
    ["−6/4", { numerator: "-6", denominator: "4" }, "-3/2"],
    ["0/5", { numerator: "0", denominator: "5" }, "0/1"],
  ])("reads %s (sent as bare integers)", async (_case, value, expected) => {
    const run = await decodeBody(bodyWith((d) => (d.frames[3].applied_torque = value)));
    expect(fraction(run.frames[3].applied_torque)).toBe(expected);
  });

  it("reads rationals sent as integer texts and leaves numbers inside texts alone", async () => {
    const body = JSON.stringify({ ...engineRunDocument(), note: 'v1.5e-3 "-" 2' });
    expect(body).toContain('"numerator":"4"');
    const run = await decodeBody(body);
    expect(fraction(run.frames[0].state_vector[0])).toBe("4/5");
  });
});

describe("decodePhase2Response failure codes", () => {
  it.each([
    ["status 500", engineResponse(engineBody(engineRunDocument()), { status: 500 }), "phase2_http_500"],
    ["status 404", engineResponse("{}", { status: 404 }), "phase2_http_404"],
    [
      "no digest header",
      engineResponse(engineBody(engineRunDocument()), { digest: null }),
      "phase2_digest_missing",
    ],
    [
      "an upper-case digest",
      engineResponse(engineBody(engineRunDocument()), {
        digest: engineDigest(engineBody(engineRunDocument())).toUpperCase(),
      }),
      "phase2_digest_missing",
    ],
    ["a short digest", engineResponse("{}", { digest: "a".repeat(63) }), "phase2_digest_missing"],
    [
      "a digest of the body without the domain prefix",
      engineResponse("{}", { digest: createHash("sha256").update("{}").digest("hex") }),
      "phase2_digest_mismatch",
    ],
  ])("%s", async (_case, response, code) => {
    await expect(decodePhase2Response(response)).rejects.toThrow(code);
  });

  it("refuses a body changed by one byte after the digest was made", async () => {
    const body = engineBody(engineRunDocument());
    const tampered = body.replace('"numerator":401', '"numerator":402');
    expect(tampered).not.toBe(body);
    await expect(
      decodePhase2Response(engineResponse(tampered, { digest: engineDigest(body) })),
    ).rejects.toThrow("phase2_digest_mismatch");
  });

  it("checks the digest before reading anything in the body", async () => {
    await expect(decodePhase2Response(engineResponse("1.5", { digest: engineDigest("2") }))).rejects.toThrow(
      "phase2_digest_mismatch",
    );
    await expect(decodeBody("1.5")).rejects.toThrow("invalid_phase2_json");
  });

  it.each<[string, (d: Mutable) => void]>([
    ["10 frames", (d) => d.frames.pop()],
    ["12 frames", (d) => d.frames.push(d.frames[10])],
    ["trusted true", (d) => (d.trusted = true)],
    ["trusted as text", (d) => (d.trusted = "false")],
    ["another scope", (d) => (d.scope = "web_demo_unchecked/1")],
    ["another schema", (d) => (d.schema_version = "cp-phase2-telemetry/2")],
    ["an assessment", (d) => (d.assessment = "checked")],
    ["no frames", (d) => delete d.frames],
    ["a frame that is a list", (d) => (d.frames[4] = [])],
    ["a rational that is a text", (d) => (d.frames[2].time_ms = "20")],
    ["a state element that is null", (d) => (d.frames[2].state_vector[1] = null)],
  ])("%s → invalid_phase2_payload", async (_case, change) => {
    await expect(decodeBody(bodyWith(change))).rejects.toThrow("invalid_phase2_payload");
  });

  it.each([
    ["a top-level list", "[]"],
    ["a top-level null", "null"],
    ["a top-level text", '"x"'],
  ])("%s → invalid_phase2_payload", async (_case, body) => {
    await expect(decodeBody(body)).rejects.toThrow("invalid_phase2_payload");
  });

  it.each<[string, (d: Mutable) => void]>([
    ["a frame index out of place", (d) => (d.frames[5].frame_index = 6)],
    ["a frame index with a leading zero", (d) => (d.frames[5].frame_index = "05")],
    ["three state elements", (d) => d.frames[0].state_vector.pop()],
    ["an unknown mode", (d) => (d.frames[0].simplex_mode = "MANUAL")],
    ["sto_active as text", (d) => (d.frames[0].sto_active = "false")],
    ["a flowpipe bound", (d) => (d.frames[0].flowpipe_upper = { numerator: "1", denominator: "1" })],
    ["a missing flowpipe bound", (d) => delete d.frames[0].flowpipe_lower],
    ["no reason", (d) => delete d.frames[0].reason_code],
    ["a null receipt", (d) => (d.frames[0].arbitration_receipt_digest = null)],
  ])("%s → invalid_phase2_frame", async (_case, change) => {
    await expect(decodeBody(bodyWith(change))).rejects.toThrow("invalid_phase2_frame");
  });

  it.each<[string, (d: Mutable) => void, string]>([
    ["sto_active with the fallback engaged", (d) => (d.frames[1].sto_active = true), "invalid_phase2_sto"],
    [
      "a tripped mode without sto_active",
      (d) => (d.frames[1].simplex_mode = "STO_TRIPPED"),
      "invalid_phase2_sto",
    ],
    [
      "a numerator that is a boolean",
      (d) => (d.frames[1].candidate_torque.numerator = true),
      "invalid_phase2_rational",
    ],
    [
      "a missing denominator",
      (d) => delete d.frames[1].candidate_torque.denominator,
      "invalid_phase2_rational",
    ],
    [
      "a numerator text with a point",
      (d) => (d.frames[1].candidate_torque = { numerator: "1.5", denominator: "1" }),
      "invalid_phase2_rational",
    ],
    [
      "a denominator 0",
      (d) => (d.frames[1].barrier_value = { numerator: "1", denominator: "0" }),
      "invalid_rational",
    ],
    [
      "a negative denominator",
      (d) => (d.frames[1].barrier_value = { numerator: "1", denominator: "-2" }),
      "invalid_rational",
    ],
  ])("%s → %s", async (_case, change, code) => {
    await expect(decodeBody(bodyWith(change))).rejects.toThrow(code);
  });

  it.each([
    ["a fraction part in a rational", (b: string) => b.replace('"numerator":401', '"numerator":401.0')],
    ["a fraction part in an ignored key", (b: string) => b.replace("{", '{"elapsed":0.25,')],
    ["an exponent", (b: string) => b.replace('"numerator":401', '"numerator":4e2')],
    ["a minus without digits", (b: string) => b.replace('"numerator":401', '"numerator":- 401')],
    ["a plus sign", (b: string) => b.replace('"numerator":401', '"numerator":+401')],
    ["a cut-off body", (b: string) => b.slice(0, -1)],
  ])("%s → invalid_phase2_json", async (_case, edit) => {
    const body = edit(engineBody(engineRunDocument()));
    await expect(decodeBody(body)).rejects.toThrow("invalid_phase2_json");
  });
});

describe("quoteNumbers", () => {
  it.each([
    ['{"a":-12,"b":[0,3]}', '{"a":"-12","b":["0","3"]}'],
    ['{"a\\"1":"x\\\\","b":2}', '{"a\\"1":"x\\\\","b":"2"}'],
    ["1.5", '"1"."5"'],
    ["true", "true"],
  ])("%s", (input, expected) => {
    expect(quoteNumbers(input)).toBe(expected);
  });
});

describe("decodeStreamFrame", () => {
  const streamFrame = (index: number): Mutable =>
    structuredClone(engineRunDocument().frames[index]) as Mutable;

  it("decodes a frame whose rationals are texts at the expected index", () => {
    const frame = decodeStreamFrame(streamFrame(2), 2);
    expect(frame.frame_index).toBe(2);
    expect(fraction(frame.state_vector[0])).toBe("40199/50000");
    expect(frame.arbitration_receipt_digest).toBe(RECEIPT);
  });

  it.each<[string, (f: Mutable) => void, number]>([
    ["an index other than the expected one", () => {}, 3],
    ["the index as text", (f) => (f.frame_index = "2"), 2],
    ["an upper-case receipt", (f) => (f.arbitration_receipt_digest = RECEIPT.toUpperCase()), 2],
    ["a null receipt", (f) => (f.arbitration_receipt_digest = null), 2],
    ["a bare-number numerator", (f) => (f.time_ms.numerator = 20), 2],
    ["a denominator 0", (f) => (f.time_ms.denominator = "0"), 2],
    ["a rational that is a list", (f) => (f.applied_torque = ["0", "1"]), 2],
    ["an unknown mode", (f) => (f.simplex_mode = "OFF"), 2],
  ])("refuses %s with invalid_phase2_stream_frame", (_case, change, expected) => {
    const frame = streamFrame(2);
    change(frame);
    expect(() => decodeStreamFrame(frame, expected)).toThrow("invalid_phase2_stream_frame");
  });

  it.each([[null], [[]], ["frame"]])("refuses %o with invalid_phase2_stream_frame", (frame) => {
    expect(() => decodeStreamFrame(frame, 0)).toThrow("invalid_phase2_stream_frame");
  });

  it("refuses a mode that contradicts sto_active with invalid_phase2_sto", () => {
    const frame = streamFrame(0);
    frame.sto_active = true;
    frame.simplex_mode = "HAC_ENGAGED";
    expect(() => decodeStreamFrame(frame, 0)).toThrow("invalid_phase2_sto");
  });
});
