import { describe, expect, it } from "vitest";
import { cardBadge, cardKind, diffTag, intervalText, minimapColour } from "./cardRules";

describe("card status badge (first match wins)", () => {
  it.each([
    ["GAP", "fallback", "ACTIVE_FALLBACK · unchecked", "warning", "#F59E0B"],
    ["PROVEN", "fallback", "ACTIVE_FALLBACK · unchecked", "warning", "#F59E0B"],
    ["GAP", undefined, "node.unconnected node.gap", "warning", "#F59E0B"],
    ["GAP", "sto", "node.unconnected node.gap", "warning", "#F59E0B"],
    ["PROVEN", undefined, "node.proven", "check", "#10B981"],
    ["UNPROVEN", undefined, "node.unproven", "crossed", "#EF4444"],
    ["UNKNOWN", undefined, "node.unknown", "question", "#71717A"],
    ["DRAFT", undefined, "node.draft", "question", "#71717A"],
    ["PARTIAL", undefined, "node.partial", "clock", "#71717A"],
    ["VIOLATED", undefined, "node.partial", "question", "#71717A"],
    ["", undefined, "node.partial", "question", "#71717A"],
  ])("%s with marker %s → %s, %s glyph, border %s", (status, marker, text, glyph, border) => {
    const badge = cardBadge(status, marker);
    expect(badge.fixedText ?? badge.textKeys.join(" ")).toBe(text);
    expect(badge.glyph).toBe(glyph);
    expect(badge.border).toBe(border);
  });

  it("pulses only for the phase-2 fallback", () => {
    expect(cardBadge("PROVEN", "fallback").pulsing).toBe(true);
    expect(cardBadge("GAP").pulsing).toBe(false);
  });
});

describe("card kind and shape", () => {
  it.each([
    ["goal", "node.goal", "target", "goal"],
    ["strategy", "node.strategy", "diamond", "strategy"],
    ["solution", "node.evidence", "document", "solution"],
    ["context", "node.context", "book", "side"],
    ["assumption", "node.assumption", "book", "side"],
    ["justification", "node.justification", "book", "side"],
    ["module", "node.justification", "book", "side"],
    [undefined, "node.justification", "book", "side"],
  ])("%s → %s", (kind, labelKey, glyph, shape) => {
    expect(cardKind(kind)).toEqual({ labelKey, glyph, shape });
  });
});

describe("minimap, diff tag and interval text", () => {
  it.each([
    ["GAP", "#F59E0B"],
    ["PROVEN", "#10B981"],
    ["UNPROVEN", "#EF4444"],
    ["PARTIAL", "#52525C"],
    ["UNKNOWN", "#52525C"],
  ])("minimap colour of %s is %s", (status, colour) => {
    expect(minimapColour(status)).toBe(colour);
  });

  it.each([
    ["degraded", "- node.diffDegraded"],
    ["improved", "✓ node.diffImproved"],
    ["added", "+ node.diffAdded"],
    ["removed", "✕ node.diffRemoved"],
    ["modified", "~ node.diffModified"],
  ])("diff tag of %s", (status, expected) => {
    const tag = diffTag(status)!;
    expect(tag.mark + tag.key).toBe(expected);
  });

  it("has no diff tag for unchanged nodes or outside diff mode", () => {
    expect(diffTag("unchanged")).toBeNull();
    expect(diffTag(undefined)).toBeNull();
  });

  it("keeps rational bounds as written and rejects malformed intervals", () => {
    expect(intervalText({ lower: "99/100", upper: "1" })).toBe("[99/100, 1]");
    expect(intervalText({ lower: 0.99, upper: "1" })).toBeNull();
    expect(intervalText(undefined)).toBeNull();
  });
});
