// What the printable audit report lists and how it writes its figures: the goals then the
// solutions of the graph with their declared tolerances and statuses, and the stopping margin.
import type { GsnGraph } from "../../model";

export interface ReportRow {
  id: string;
  /** Dictionary key of the kind column. */
  kindKey: "node.goal" | "audit.solution";
  statement: string;
  tolerance: string;
  /** The declared status, or null when the node declares none (shown as UNKNOWN). */
  status: string | null;
}

export const NO_TOLERANCE = "—";
export const DEFAULT_STOPPING_MARGIN_M = 2.45;

export function reportRows(graph: Pick<GsnGraph, "nodes">): ReportRow[] {
  const row = (kindKey: ReportRow["kindKey"]) => (node: GsnGraph["nodes"][number]) => {
    const interval = node.uncertain_value?.interval;
    return {
      id: node.id,
      kindKey,
      statement: node.statement,
      tolerance: interval === undefined ? NO_TOLERANCE : `[${interval.lower}, ${interval.upper}]`,
      status: node.uncertain_value?.proof_status ?? null,
    };
  };
  return [
    ...graph.nodes.filter((n) => n.kind === "goal").map(row("node.goal")),
    ...graph.nodes.filter((n) => n.kind === "solution").map(row("audit.solution")),
  ];
}

/** "+" for 0 and above, the shortest decimal form otherwise as JavaScript writes it. */
export function marginText(margin: number): string {
  return `${margin >= 0 ? "+" : ""}${String(margin)}`;
}

export function statusTone(status: string | null): "proven" | "unproven" | "other" {
  if (status === "PROVEN") return "proven";
  if (status === "UNPROVEN") return "unproven";
  return "other";
}
