// Exact rationals on BigInt. The reference model's denominators grow a hundredfold per frame
// and leave 64 bits within one run, so no fixed-width or floating type will do.
import { fail } from "./failure";

/** A reduced fraction as decimal integer texts of any size; the denominator is positive. */
export interface ExactRational {
  numerator: string;
  denominator: string;
}

/** The working form: a reduced fraction with a positive denominator. */
export interface Rational {
  readonly n: bigint;
  readonly d: bigint;
}

/** Longest parameter text accepted; beyond this a typed value is not a plausible input. */
export const MAX_RATIONAL_TEXT_LENGTH = 1234;

const DECIMAL_TEXT = /^(-?)(\d+)\.(\d+)$/;
const INTEGER_OR_FRACTION_TEXT = /^-?\d+(?:\/[1-9]\d*)?$/;
const INTEGER_TEXT = /^-?\d+$/;

function gcd(a: bigint, b: bigint): bigint {
  let x = a < 0n ? -a : a;
  let y = b < 0n ? -b : b;
  while (y !== 0n) [x, y] = [y, x % y];
  return x;
}

/** Fails with "invalid_rational" for a denominator ≤ 0; 0/d becomes 0/1. */
export function normalizeRational(n: bigint, d: bigint): Rational {
  if (d <= 0n) fail("invalid_rational");
  const g = gcd(n, d);
  return { n: n / g, d: d / g };
}

export function rational(n: bigint, d: bigint = 1n): Rational {
  return normalizeRational(n, d);
}

export function addRationals(a: Rational, b: Rational): Rational {
  return normalizeRational(a.n * b.d + b.n * a.d, a.d * b.d);
}

export function subtractRationals(a: Rational, b: Rational): Rational {
  return normalizeRational(a.n * b.d - b.n * a.d, a.d * b.d);
}

export function multiplyRationals(a: Rational, b: Rational): Rational {
  return normalizeRational(a.n * b.n, a.d * b.d);
}

/** Negative, zero or positive as a is below, equal to or above b. */
export function compareRationals(a: Rational, b: Rational): -1 | 0 | 1 {
  const left = a.n * b.d;
  const right = b.n * a.d;
  return left < right ? -1 : left > right ? 1 : 0;
}

/**
 * Reads a typed parameter: a decimal with digits on both sides of the point ("0.25", "-1.5"),
 * an integer, or a fraction with a positive denominator ("7/8"). Fails with "invalid_rational".
 */
export function parseRationalText(text: string): Rational {
  if (typeof text !== "string" || text.length > MAX_RATIONAL_TEXT_LENGTH) fail("invalid_rational");
  const decimal = DECIMAL_TEXT.exec(text);
  if (decimal) {
    const [, sign, whole, fraction] = decimal;
    const scale = 10n ** BigInt(fraction.length);
    const magnitude = BigInt(whole) * scale + BigInt(fraction);
    return normalizeRational(sign === "-" ? -magnitude : magnitude, scale);
  }
  if (INTEGER_OR_FRACTION_TEXT.test(text)) {
    const [numerator, denominator = "1"] = text.split("/");
    return normalizeRational(BigInt(numerator), BigInt(denominator));
  }
  return fail("invalid_rational");
}

/** Whether a text is a plain decimal integer (BigInt alone would also take "0x1f" or " 7"). */
export function isIntegerText(text: unknown): text is string {
  return typeof text === "string" && INTEGER_TEXT.test(text);
}

export function toExactRational(value: Rational): ExactRational {
  return { numerator: value.n.toString(), denominator: value.d.toString() };
}

/** Reads integer texts that are already known to be plain decimal integers, then reduces. */
export function fromIntegerTexts(numerator: string, denominator: string): Rational {
  return normalizeRational(BigInt(numerator), BigInt(denominator));
}
