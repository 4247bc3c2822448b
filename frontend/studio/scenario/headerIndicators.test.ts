import { describe, expect, it } from "vitest";
import { autowareBridgeIndicator, contractIndicator } from "./headerIndicators";

const fault = { paramKey: "stop_margin", evidenceNodeId: "Sn-DECEL-LIMIT", value: 2, reason: "below 2.5 m" };

describe("header indicators", () => {
  it.each([
    ["no fault", null, { tone: undefined, badge: null }],
    ["a fault set", fault, { tone: "alert", badge: { key: "studio.breachBadge" } }],
  ] as const)("Autoware Bridge with %s", (_name, autowareFault, expected) => {
    expect(autowareBridgeIndicator({ autowareFault })).toEqual(expected);
  });

  it.each([
    ["none", { tone: undefined, badge: null }],
    ["mismatch", { tone: "alert", badge: { key: "studio.mismatchBadge" } }],
    ["compatible", { tone: "ok", badge: { text: "OK" } }],
  ] as const)("A/G Contract after %s", (contractStatus, expected) => {
    expect(contractIndicator({ contractStatus })).toEqual(expected);
  });
});
