// Turns every number token of a JSON text into a JSON string before parsing, so that no integer
// passes through floating point. A fraction part or an exponent splits into separate tokens and
// makes the parse fail: the response may carry integers only.
import { fail } from "./failure";

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const MINUS = 0x2d;

function isDigit(code: number): boolean {
  return code >= 0x30 && code <= 0x39;
}

/** Fails with "invalid_phase2_json" for a minus sign outside a string with no digit after it. */
export function quoteNumbers(body: string): string {
  const parts: string[] = [];
  let copiedUpTo = 0;
  let i = 0;
  while (i < body.length) {
    const code = body.charCodeAt(i);
    if (code === QUOTE) {
      // Copy the string as it is; an escaped character never ends it.
      i++;
      while (i < body.length) {
        const inner = body.charCodeAt(i);
        if (inner === BACKSLASH) i += 2;
        else {
          i++;
          if (inner === QUOTE) break;
        }
      }
      continue;
    }
    if (code !== MINUS && !isDigit(code)) {
      i++;
      continue;
    }
    let end = code === MINUS ? i + 1 : i;
    if (end >= body.length || !isDigit(body.charCodeAt(end))) fail("invalid_phase2_json");
    while (end < body.length && isDigit(body.charCodeAt(end))) end++;
    parts.push(body.slice(copiedUpTo, i), '"', body.slice(i, end), '"');
    copiedUpTo = end;
    i = end;
  }
  parts.push(body.slice(copiedUpTo));
  return parts.join("");
}
