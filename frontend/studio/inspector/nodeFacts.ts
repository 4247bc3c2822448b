// What the inspector declares about a node: its status row and its phase-2 boxes.
import type { RationalInterval } from "../../model";

export interface DeclaredStatusView {
  labelKey: string;
  tone: "amber" | "emerald" | "rose";
}

/** A gap wins over everything; else only PROVEN reads as proven. */
export function declaredStatusView(status: string, hasGap: boolean): DeclaredStatusView {
  if (hasGap) return { labelKey: "inspector.unconnectedGoal", tone: "amber" };
  if (status === "PROVEN") return { labelKey: "inspector.provenDeclared", tone: "emerald" };
  return { labelKey: "inspector.unprovenOpen", tone: "rose" };
}

export function intervalText(interval: RationalInterval): string {
  return `[${interval.lower}, ${interval.upper}]`;
}

const LEAN_THEOREMS: Record<string, string> = {
  "Sn-LEAN-CBF-PROOF": "HOCBFInvariance.hocbf_forward_invariance",
  "Sn-LEAN-CARLEMAN-PROOF": "CarlemanTruncation.carleman_truncation_bound_valid",
};

/** The theorem a phase-2 proof node expects, or null for any other node. */
export function leanTheoremOf(nodeId: string): string | null {
  return LEAN_THEOREMS[nodeId] ?? null;
}
