import { describe, expect, it } from "vitest";
import { createTranslator } from "../../i18n/translate";
import { breachBannerText, breachText, signedResidual } from "./breachText";
import { computeKinematics, NOMINAL_FAULT_PARAMS, type FaultParams } from "./stoppingMargin";

const p = (patch: Partial<FaultParams>): FaultParams => ({ ...NOMINAL_FAULT_PARAMS, ...patch });
const en = createTranslator("en");

describe("stopping-margin model", () => {
  it.each([
    ["nominal", p({}), null, 4.3, [], false],
    ["latency 4.5 ms, margin 4.8 m", p({ canLatencyMs: 4.5, longitudinalMarginM: 4.8 }), null, 4.03, [], false],
    ["latency 15 ms", p({ canLatencyMs: 15 }), null, 3.94, ["can_latency"], false],
    ["friction 0.5", p({ roadFrictionMu: 0.5 }), null, -15, ["road_friction", "stopping_margin"], true],
    ["latency 3.5 ms, margin 2.4 m", p({ canLatencyMs: 3.5, longitudinalMarginM: 2.4 }), null, 1.66, ["longitudinal_margin"], false],
    ["nominal at a clamped 80 km/h", p({}), 80, 26.27, [], false],
    ["friction 0.30, margin 1 m", p({ roadFrictionMu: 0.3, longitudinalMarginM: 1 }), null, -71.43, ["road_friction", "longitudinal_margin", "stopping_margin"], true],
    ["friction exactly 0.60", p({ roadFrictionMu: 0.6 }), null, -1.89, ["stopping_margin"], true],
    ["radar 89 %", p({ radarAccuracyPct: 89 }), null, 2.91, ["radar_confidence"], false],
  ] as const)("%s", (_name, params, clamp, margin, reasons, collision) => {
    const k = computeKinematics(params, clamp);
    expect(k.stoppingMarginM).toBe(margin);
    expect(k.breachedReasons).toEqual(reasons);
    expect(k.isBreached).toBe(reasons.length > 0);
    expect(k.isCollision).toBe(collision);
  });

  it("reports the nominal distances rounded to two decimals", () => {
    expect(computeKinematics(NOMINAL_FAULT_PARAMS)).toMatchObject({ reactionDistM: 2.97, brakingDistM: 59.35, decelMps2: 6.5 });
    expect(computeKinematics(p({ roadFrictionMu: 0.5 })).decelMps2).toBe(4.91);
  });

  it("treats a margin of exactly 1.5 m as kept and 0 m as a collision", () => {
    // 1.5 m and 0 m: longitudinal margins that land the stopping margin on the bounds exactly.
    const at = (margin: number) => computeKinematics(p({ longitudinalMarginM: 5 - 4.3 + margin }));
    expect(at(1.5).breachedReasons).not.toContain("stopping_margin");
    expect(at(0).isCollision).toBe(true);
  });
});

describe("breach texts", () => {
  it("joins every reason in order with its formatted value", () => {
    const params = p({ canLatencyMs: 6, radarAccuracyPct: 85, roadFrictionMu: 0.5, longitudinalMarginM: 3 });
    const k = computeKinematics(params);
    expect(breachText(params, k, en)).toBe(
      [
        "CAN bus latency 6.0 ms > 5.0 ms synthetic limit",
        "Radar confidence 85% < 90% synthetic limit",
        "Surface friction μ=0.50 < 0.60 synthetic limit",
        "Longitudinal margin 3.0 m < 3.5 m synthetic limit",
        `Stopping margin ${k.stoppingMarginM.toFixed(2)} m < 1.50 m synthetic limit`,
      ].join("; "),
    );
  });

  it("uses the collision banner when the margin is gone, the input banner otherwise", () => {
    const collision = p({ roadFrictionMu: 0.3, longitudinalMarginM: 1 });
    expect(breachBannerText(collision, computeKinematics(collision), en)).toBe("STOPPING MODEL COLLISION BOUND: residual -71.43 m.");
    const latency = p({ canLatencyMs: 15 });
    expect(breachBannerText(latency, computeKinematics(latency), en)).toBe(
      "DECLARED INPUT BOUND BREACHED: CAN bus latency 15.0 ms > 5.0 ms synthetic limit.",
    );
  });

  it.each([
    [0, "+0.00"],
    [4.87, "+4.87"],
    [-1.2, "-1.20"],
    [null, "n/a"],
  ])("residual %s reads %s", (value, text) => expect(signedResidual(value)).toBe(text));
});
