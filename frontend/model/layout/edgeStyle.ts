// Edge appearance: supplier-contract verdicts first, then the selection's chain, then plain.
import type { ContractEdgeOverlay, ContractOverlayEntry, LayoutEdge, LayoutEdgeStyle } from "./types";

const RED_GLOW = "drop-shadow(0 0 8px rgba(239,68,68,0.75))";
const GREY_GLOW = "drop-shadow(0 0 6px rgba(161,161,170,0.55))";
const STYLE_TRANSITION = "stroke 0.25s ease, stroke-width 0.25s ease, opacity 0.25s ease";

export function arrowKey(from: string, to: string): string {
  return `${from}->${to}`;
}

function overlayEntry(overlay: ContractEdgeOverlay, key: string): ContractOverlayEntry | undefined {
  if (overlay instanceof Map) return overlay.get(key);
  // Own keys only: an edge id such as "constructor" must not find Object.prototype members.
  return Object.prototype.hasOwnProperty.call(overlay, key) ? overlay[key] : undefined;
}

/** Looks under the edge id, then source->target, then target->source. */
export function findOverlayEntry(
  overlay: ContractEdgeOverlay | undefined,
  edgeId: string,
  source: string,
  target: string,
): ContractOverlayEntry | undefined {
  if (!overlay) return undefined;
  for (const key of [edgeId, arrowKey(source, target), arrowKey(target, source)]) {
    const entry = overlayEntry(overlay, key);
    if (entry && typeof entry === "object") return entry;
  }
  return undefined;
}

function stroke(
  colour: string,
  width: number,
  opacity: number,
  dash: string | undefined,
  glow: string | undefined,
): LayoutEdgeStyle {
  const style: LayoutEdgeStyle = {
    stroke: colour,
    strokeWidth: width,
    opacity,
    transition: STYLE_TRANSITION,
  };
  if (dash) style.strokeDasharray = dash;
  if (glow) style.filter = glow;
  return style;
}

/** The looks of one rule, for a support edge (no dash) and a context edge (dashed). */
function strokes(colour: string, width: number, opacity: number, glow: string | undefined) {
  return {
    plain: Object.freeze(stroke(colour, width, opacity, undefined, glow)),
    dashed: Object.freeze(stroke(colour, width, opacity, "4 4", glow)),
  };
}

// Made once and shared by every edge of a rule: thousands of edges then cost no style objects.
// Frozen, so a caller that wrote to one instead of copying it fails at once.
const MISMATCH = Object.freeze(stroke("#EF4444", 3.5, 1, "5 5", RED_GLOW));
const COMPATIBLE = strokes("#71717A", 3, 1, GREY_GLOW);
const IN_FOCUS = strokes("#A1A1AA", 3.5, 1, GREY_GLOW);
const OUT_OF_FOCUS = strokes("#52525C", 1.5, 0.15, undefined);
const PLAIN = strokes("#71717A", 2, 1, undefined);

export function edgeStyle(
  kind: string,
  contract: ContractOverlayEntry | undefined,
  focusActive: boolean,
  inFocus: boolean,
): LayoutEdgeStyle {
  const dashed = kind === "in_context_of";
  if (contract?.status === "mismatch") return MISMATCH;
  const rule =
    contract?.status === "compatible"
      ? COMPATIBLE
      : focusActive
        ? inFocus
          ? IN_FOCUS
          : OUT_OF_FOCUS
        : PLAIN;
  return dashed ? rule.dashed : rule.plain;
}

type ContractLabel = Pick<
  LayoutEdge,
  "label" | "labelStyle" | "labelShowBg" | "labelBgStyle" | "labelBgPadding" | "labelBgBorderRadius"
>;

export function contractLabel(contract: ContractOverlayEntry): ContractLabel {
  const mismatch = contract.status === "mismatch";
  return {
    label: typeof contract.label === "string" ? contract.label : String(contract.label ?? ""),
    labelStyle: { fill: mismatch ? "#FCA5A5" : "#D4D4D8", fontWeight: 700, fontSize: 10 },
    labelShowBg: true,
    labelBgStyle: {
      fill: "#0B0F19",
      fillOpacity: 0.95,
      stroke: mismatch ? "#EF4444" : "#71717A",
      strokeWidth: 1.5,
    },
    labelBgPadding: [6, 4],
    labelBgBorderRadius: 6,
  };
}
