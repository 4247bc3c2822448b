// @vitest-environment node
import { describe, expect, it } from "vitest";
import {
  addRationals,
  compareRationals,
  normalizeRational,
  parseRationalText,
  rational,
  toExactRational,
} from "./rational";

const text = (value: string) => {
  const { numerator, denominator } = toExactRational(parseRationalText(value));
  return `${numerator}/${denominator}`;
};

describe("parseRationalText", () => {
  it.each([
    ["0.25", "1/4"],
    ["-0.5", "-1/2"],
    ["0.8", "4/5"],
    ["-3", "-3/1"],
    ["7/8", "7/8"],
    ["-6/4", "-3/2"],
    ["0", "0/1"],
    ["-0.0", "0/1"],
    ["00012.500", "25/2"],
    ["123456789012345678901234567890.1", "1234567890123456789012345678901/10"],
  ])("reads %s as %s", (input, expected) => {
    expect(text(input)).toBe(expected);
  });

  it.each([
    ["no digits before the point", ".5"],
    ["no digits after the point", "5."],
    ["exponent", "1e3"],
    ["zero denominator", "1/0"],
    ["negative denominator", "1/-2"],
    ["leading plus", "+1"],
    ["non-ASCII digits", "١٢"],
    ["decimal fraction", "1.5/2"],
    ["white space", " 1"],
    ["empty", ""],
    ["hex", "0x10"],
    ["over 1234 characters", "1".repeat(1235)],
  ])("rejects %s", (_case, input) => {
    expect(() => parseRationalText(input)).toThrow("invalid_rational");
  });

  it("accepts exactly 1234 characters", () => {
    expect(parseRationalText("9".repeat(1234)).n).toBe(10n ** 1234n - 1n);
  });
});

describe("rational arithmetic", () => {
  it("reduces with a positive denominator and refuses one that is not", () => {
    expect(normalizeRational(6n, 4n)).toEqual({ n: 3n, d: 2n });
    expect(normalizeRational(-6n, 4n)).toEqual({ n: -3n, d: 2n });
    expect(normalizeRational(0n, 7n)).toEqual({ n: 0n, d: 1n });
    expect(() => normalizeRational(1n, 0n)).toThrow("invalid_rational");
    expect(() => normalizeRational(1n, -2n)).toThrow("invalid_rational");
  });

  it("adds and compares exactly beyond 64 bits", () => {
    const tiny = rational(1n, 10n ** 30n);
    expect(addRationals(rational(1n, 3n), rational(1n, 6n))).toEqual({ n: 1n, d: 2n });
    expect(compareRationals(addRationals(rational(1n), tiny), rational(1n))).toBe(1);
    expect(compareRationals(rational(-1n, 2n), rational(-2n, 4n))).toBe(0);
    expect(compareRationals(rational(-3n, 4n), rational(-2n, 3n))).toBe(-1);
  });
});
