// Reading the number texts of the trace views for display. Exactness does not matter here: the
// values only place points on a canvas.

/** A fraction "n/d" or an integer "n": the value, or null when it is not a usable number. */
export function readRationalText(text: string): number | null {
  const parts = text.split("/");
  if (parts.length > 2 || !parts.every((part) => /^-?\d+$/.test(part))) return null;
  const numerator = Number(parts[0]);
  const denominator = parts.length === 2 ? Number(parts[1]) : 1;
  if (!Number.isFinite(numerator) || !Number.isFinite(denominator) || denominator <= 0) return null;
  const value = numerator / denominator;
  return Number.isFinite(value) ? value : null;
}

/** A decimal as entered, else a fraction; null when neither gives a finite number. */
export function readNumberText(text: string): number | null {
  const trimmed = text.trim();
  const decimal = trimmed === "" ? Number.NaN : Number(trimmed);
  if (Number.isFinite(decimal)) return decimal;
  return readRationalText(trimmed);
}
