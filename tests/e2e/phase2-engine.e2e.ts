// The phase-2 run end to end: the real engine answers, and the studio's own strict decoder reads
// the answer (digest, integer-only numbers, eleven frames) and classifies it.
import { createHash } from "node:crypto";
import { existsSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodePhase2Response } from "../../frontend/engine/phase2/decode";
import { phase2RequestBody, PHASE2_SIMULATE_PATH } from "../../frontend/engine/phase2/request";
import { classifyPhase2Telemetry, type Phase2Params } from "../../frontend/engine/phase2/telemetry";
import { engineBinary, startEngine, type RunningEngine } from "./support/engineProcess";

let engine: RunningEngine;

function post(body: string, headers: Record<string, string> = {}): Promise<Response> {
  return fetch(`${engine.baseUrl}${PHASE2_SIMULATE_PATH}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", "X-Talvek-Token": engine.token, ...headers },
    body,
  });
}

const run = async (params: Phase2Params) =>
  decodePhase2Response(await post(phase2RequestBody("phase2-e2e", params)));

describe.runIf(existsSync(engineBinary))("phase-2 simulation against the real engine", () => {
  beforeAll(async () => {
    engine = await startEngine();
  });

  afterAll(async () => {
    await engine?.stop();
  });

  it("answers a run the decoder accepts, with a verified digest", async () => {
    const response = await post(
      phase2RequestBody("phase2-e2e", { initialAngle: "0.8", torqueMax: "1", injectNeuralFault: false }),
    );
    const digest = response.headers.get("X-CP-Digest");
    const telemetry = await decodePhase2Response(response);
    expect(telemetry.digest).toBe(digest);
    expect(telemetry.source).toBe("engine_sampled_unchecked");
    expect(telemetry.scope).toBe("sampled_reference_euler_unchecked/1");
    expect(telemetry.frames.map((f) => f.frame_index)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(telemetry.frames.map((f) => f.time_ms.numerator)).toEqual([
      "0",
      "10",
      "20",
      "30",
      "40",
      "50",
      "60",
      "70",
      "80",
      "90",
      "100",
    ]);
    expect(telemetry.frames[0].state_vector[0]).toEqual({ numerator: "4", denominator: "5" });
    const receipts = telemetry.frames.map((f) => f.arbitration_receipt_digest);
    for (const receipt of receipts) expect(receipt).toMatch(/^[0-9a-f]{64}$/);
    expect(new Set(receipts).size).toBe(11);
    expect(classifyPhase2Telemetry(telemetry)).toBe("nominal");
    // Denominators beyond 64 bits arrive whole.
    expect(telemetry.frames.some((f) => BigInt(f.state_vector[1].denominator) > 2n ** 64n)).toBe(true);
  });

  it("binds each frame's receipt to its own text and the previous receipt", async () => {
    const response = await post(
      phase2RequestBody("phase2-e2e", { initialAngle: "0.59", torqueMax: "1", injectNeuralFault: false }),
    );
    const body = await response.text();
    // Each frame's text as sent, cut just before its receipt field.
    const frames = [
      ...body.matchAll(/(\{"frame_index":.*?),"arbitration_receipt_digest":"([0-9a-f]{64})"\}/g),
    ];
    expect(frames).toHaveLength(11);
    let previous = "0".repeat(64);
    for (const [, canonical, receipt] of frames) {
      const expected = createHash("sha256")
        .update(`talvek-phase2-arbitration-receipt/1\u0000${previous}\u0000${canonical}}`)
        .digest("hex");
      expect(receipt).toBe(expected);
      previous = receipt;
    }
  });

  it("gives the same bytes for the same request", async () => {
    const body = phase2RequestBody("phase2-e2e", {
      initialAngle: "7/8",
      torqueMax: "2",
      injectNeuralFault: false,
    });
    const [a, b] = [await post(body), await post(body)];
    expect(a.headers.get("X-CP-Digest")).toBe(b.headers.get("X-CP-Digest"));
    expect(await a.text()).toBe(await b.text());
  });

  it.each([
    ["an angle of −0.5", { initialAngle: "-0.5", torqueMax: "1", injectNeuralFault: false }, "sto"],
    ["an angle of 0.59", { initialAngle: "0.59", torqueMax: "1", injectNeuralFault: false }, "fallback"],
    ["the neural fault", { initialAngle: "0.8", torqueMax: "1", injectNeuralFault: true }, "fallback"],
    ["a fractional angle", { initialAngle: "7/8", torqueMax: "1/2", injectNeuralFault: false }, "nominal"],
  ])("classifies %s", async (_case, params, expected) => {
    expect(classifyPhase2Telemetry(await run(params))).toBe(expected);
  });

  it("cuts torque off from the first frame at an angle of −0.5", async () => {
    const telemetry = await run({ initialAngle: "-0.5", torqueMax: "1", injectNeuralFault: false });
    // The trace view marks the first frame with sto_active.
    expect(telemetry.frames.findIndex((f) => f.sto_active)).toBe(0);
    expect(telemetry.frames[0].reason_code).toBe("sto_boundary_breach");
    for (const frame of telemetry.frames) {
      expect(frame.simplex_mode).toBe("STO_TRIPPED");
      expect(frame.barrier_value).toBeNull();
      expect(frame.applied_torque).toEqual({ numerator: "0", denominator: "1" });
    }
    expect(telemetry.frames.slice(1).every((f) => f.reason_code === "sto_latched")).toBe(true);
  });

  it.each([
    ["usr_auditor", 200],
    ["usr_engineer", 200],
    ["usr_admin", 200],
    ["usr_nobody", 403],
  ])("lets every known user run (%s → %i)", async (userId, status) => {
    const body = phase2RequestBody("phase2-e2e", {
      initialAngle: "0.8",
      torqueMax: "1",
      injectNeuralFault: false,
    });
    expect((await post(body, { "X-Talvek-User-Id": userId })).status).toBe(status);
  });

  it("refuses bad requests with 422 naming the field, and requests without the token", async () => {
    const good = JSON.parse(
      phase2RequestBody("phase2-e2e", { initialAngle: "0.5", torqueMax: "1", injectNeuralFault: false }),
    ) as Record<string, unknown>;
    const overBudget = JSON.stringify({ ...good, initial_angle: { numerator: 2 ** 53, denominator: 1 } });
    const response = await post(overBudget);
    expect(response.status).toBe(422);
    const detail = ((await response.clone().json()) as { detail: { loc: string[] }[] }).detail;
    expect(detail.map((d) => d.loc)).toEqual([["body", "initial_angle", "numerator"]]);
    await expect(decodePhase2Response(response)).rejects.toThrow("phase2_http_422");

    const unreduced = await post(JSON.stringify({ ...good, torque_max: { numerator: 2, denominator: 2 } }));
    expect(unreduced.status).toBe(422);
    const fractional = await post(JSON.stringify(good).replace('"numerator":1', '"numerator":1.0'));
    expect(fractional.status).toBe(422);
    expect((await post(JSON.stringify(good), { "X-Talvek-Token": "" })).status).toBe(401);
  });
});
