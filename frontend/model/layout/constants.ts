// Canvas geometry of the argument layout, in canvas units.
export const CARD_WIDTH = 260;
export const HORIZONTAL_GAP = 50;
export const COLUMN_PITCH = CARD_WIDTH + HORIZONTAL_GAP;
export const LEFT_MARGIN = 80;
export const ROW_PITCH = 248;
export const TOP_MARGIN = 60;
/** Where side cards with no placed owner go, one per row band, right of the widest row. */
export const ORPHAN_SIDE_X_PAST_WIDTH = 140;
export const FALLBACK_POSITION = { x: 100, y: 100 } as const;

/** Depths at which a walk starts for nodes no root reaches. */
export const ORPHAN_GOAL_DEPTH = 0;
export const ORPHAN_SOLUTION_DEPTH = 3;
export const ORPHAN_OTHER_DEPTH = 1;

/** Context, assumption and justification cards sit beside their owner; all else is in the tree. */
export function isSideKind(kind: unknown): boolean {
  return kind === "context" || kind === "assumption" || kind === "justification";
}

export const GAP_REASON = "Kanıtsız hedef veya bağlantısız iddia";
