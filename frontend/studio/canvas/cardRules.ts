// How a node's visual status, phase-2 marker and kind become a card: badge, glyph, border
// and shape. Kept as data so cards, minimap and tests read the same table.

export type BadgeGlyph = "warning" | "check" | "crossed" | "question" | "clock";
export type BadgeTone = "amber" | "emerald" | "red" | "grey";

export interface CardBadge {
  /** Text keys joined by a space ("UNCONNECTED GAP"), or a fixed text. */
  textKeys: readonly string[];
  fixedText?: string;
  tone: BadgeTone;
  glyph: BadgeGlyph;
  border: string;
  glow: "amber" | "green" | "red" | "none";
  pulsing: boolean;
}

export const FALLBACK_BADGE_TEXT = "ACTIVE_FALLBACK · unchecked";

export function cardBadge(visualStatus: string, phase2Display?: string): CardBadge {
  if (phase2Display === "fallback") {
    return {
      textKeys: [],
      fixedText: FALLBACK_BADGE_TEXT,
      tone: "amber",
      glyph: "warning",
      border: "#F59E0B",
      glow: "amber",
      pulsing: true,
    };
  }
  switch (visualStatus) {
    case "GAP":
      return {
        textKeys: ["node.unconnected", "node.gap"],
        tone: "amber",
        glyph: "warning",
        border: "#F59E0B",
        glow: "amber",
        pulsing: false,
      };
    case "PROVEN":
      return {
        textKeys: ["node.proven"],
        tone: "emerald",
        glyph: "check",
        border: "#10B981",
        glow: "green",
        pulsing: false,
      };
    case "UNPROVEN":
      return {
        textKeys: ["node.unproven"],
        tone: "red",
        glyph: "crossed",
        border: "#EF4444",
        glow: "red",
        pulsing: false,
      };
    case "UNKNOWN":
      return {
        textKeys: ["node.unknown"],
        tone: "grey",
        glyph: "question",
        border: "#71717A",
        glow: "none",
        pulsing: false,
      };
    case "DRAFT":
      return {
        textKeys: ["node.draft"],
        tone: "grey",
        glyph: "question",
        border: "#71717A",
        glow: "none",
        pulsing: false,
      };
    default:
      return {
        textKeys: ["node.partial"],
        tone: "grey",
        glyph: visualStatus === "PARTIAL" ? "clock" : "question",
        border: "#71717A",
        glow: "none",
        pulsing: false,
      };
  }
}

export type KindGlyph = "target" | "diamond" | "document" | "book";
export type CardShape = "goal" | "strategy" | "solution" | "side";

export interface CardKind {
  labelKey: string;
  glyph: KindGlyph;
  shape: CardShape;
}

export function cardKind(kind: string | undefined): CardKind {
  switch (kind) {
    case "goal":
      return { labelKey: "node.goal", glyph: "target", shape: "goal" };
    case "strategy":
      return { labelKey: "node.strategy", glyph: "diamond", shape: "strategy" };
    case "solution":
      return { labelKey: "node.evidence", glyph: "document", shape: "solution" };
    case "context":
      return { labelKey: "node.context", glyph: "book", shape: "side" };
    case "assumption":
      return { labelKey: "node.assumption", glyph: "book", shape: "side" };
    default:
      return { labelKey: "node.justification", glyph: "book", shape: "side" };
  }
}

export function minimapColour(visualStatus: string): string {
  if (visualStatus === "GAP") return "#F59E0B";
  if (visualStatus === "PROVEN") return "#10B981";
  if (visualStatus === "UNPROVEN") return "#EF4444";
  return "#52525C";
}

export const MINIMAP_MASK = "rgba(4, 6, 10, 0.75)";

const DIFF_TAGS: Record<string, { mark: string; key: string }> = {
  degraded: { mark: "- ", key: "node.diffDegraded" },
  improved: { mark: "✓ ", key: "node.diffImproved" },
  added: { mark: "+ ", key: "node.diffAdded" },
  removed: { mark: "✕ ", key: "node.diffRemoved" },
  modified: { mark: "~ ", key: "node.diffModified" },
};

/** The diff tag under the statement; none for "unchanged" or outside diff mode. */
export function diffTag(diffStatus: string | undefined): { mark: string; key: string } | null {
  if (diffStatus === undefined || diffStatus === "unchanged") return null;
  return DIFF_TAGS[diffStatus] ?? null;
}

/** "[lower, upper]" exactly as stored: the rationals are never turned into floats. */
export function intervalText(interval: { lower?: unknown; upper?: unknown } | undefined): string | null {
  if (interval === undefined || interval === null) return null;
  if (typeof interval.lower !== "string" || typeof interval.upper !== "string") return null;
  return `[${interval.lower}, ${interval.upper}]`;
}
