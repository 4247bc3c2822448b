// The studio's gap set from a gap report. Reports may come from files or older engines, so
// every list and entry is read defensively.
import type { GapsReport } from "../records/run";

function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function nodeIdOf(value: unknown): string | undefined {
  const id =
    typeof value === "object" && value !== null ? (value as { node_id?: unknown }).node_id : undefined;
  return typeof id === "string" ? id : undefined;
}

/** Claims without evidence, both ends of each stale entry and every node of every cycle. */
export function gapSetOf(report: Partial<GapsReport> | null | undefined): Set<string> {
  const ids = new Set<string>();
  const add = (id: string | undefined) => id !== undefined && ids.add(id);
  for (const claim of list(report?.claims_without_evidence)) add(nodeIdOf(claim));
  for (const entry of list(report?.stale_evidence)) {
    const stale = (entry ?? {}) as { evidence?: unknown; current_target?: unknown };
    add(nodeIdOf(stale.evidence));
    add(nodeIdOf(stale.current_target));
  }
  for (const cycle of list(report?.support_cycles)) {
    for (const id of list((cycle as { node_ids?: unknown } | null)?.node_ids))
      add(typeof id === "string" ? id : undefined);
  }
  return ids;
}
