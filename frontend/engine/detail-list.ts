// The engine's list of validation problems ({msg, loc} entries, up to 50) as one line: each
// distinct message once, followed by the places it applies to.
const SHOWN_WHEN_CUT = 2;
const SHOWN_IN_FULL = 3;

/** A location such as ["body", "graph", "edges", 3, "source"] as "edges[3].source". */
export function locationText(loc: unknown): string {
  if (typeof loc === "string") return loc;
  if (!Array.isArray(loc)) return "";
  let parts = loc.filter((part) => typeof part === "string" || typeof part === "number");
  // Every body field sits under "body", and a snapshot's graph under "graph": neither helps.
  if (parts[0] === "body") parts = parts.slice(1);
  if (parts[0] === "graph" && parts.length > 1) parts = parts.slice(1);
  return parts.reduce<string>((text, part) => {
    if (typeof part === "number") return `${text}[${part}]`;
    return text === "" ? part : `${text}.${part}`;
  }, "");
}

function placesText(places: readonly string[]): string {
  if (places.length <= SHOWN_IN_FULL) return places.join(", ");
  const rest = places.length - SHOWN_WHEN_CUT;
  return `${places.slice(0, SHOWN_WHEN_CUT).join(", ")}, … and ${rest} more`;
}

function entryMessage(item: unknown): { message: string; place: string } {
  if (typeof item === "object" && item !== null) {
    const { msg, loc } = item as { msg?: unknown; loc?: unknown };
    if (msg !== undefined && msg !== null) return { message: String(msg), place: locationText(loc) };
    return { message: JSON.stringify(item), place: "" };
  }
  return { message: String(item), place: "" };
}

/** "msg (edges[3].source, edges[7].source, … and 41 more); other msg (nodes[0].kind)". */
export function summarizeDetailList(items: readonly unknown[]): string {
  const places = new Map<string, string[]>();
  for (const item of items) {
    const { message, place } = entryMessage(item);
    const list = places.get(message) ?? [];
    if (place !== "" && !list.includes(place)) list.push(place);
    places.set(message, list);
  }
  return [...places].map(([message, list]) => (list.length === 0 ? message : `${message} (${placesText(list)})`)).join("; ");
}
