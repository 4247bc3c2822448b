// @vitest-environment node
import { describe, expect, it } from "vitest";
import { Phase2Failure, phase2FailureText } from "./failure";

describe("phase2FailureText", () => {
  it.each<[unknown, string]>([
    [new Phase2Failure("phase2_digest_mismatch"), "phase2_digest_mismatch"],
    [new TypeError("Failed to fetch"), "Failed to fetch"],
    [new Error(""), "phase2_simulation_failed"],
    ["text thrown as is", "phase2_simulation_failed"],
    [undefined, "phase2_simulation_failed"],
  ])("%o → %s", (error, expected) => {
    expect(phase2FailureText(error)).toBe(expected);
  });
});
