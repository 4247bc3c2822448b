// Filter buttons and search of the compliance matrix. Counts are always over every row, so a
// filter button shows what it would keep whatever the current search.
import type { ComplianceRow } from "./complianceRows";

export type MatrixFilter = "ALL" | "VIOLATIONS" | "GAPS" | "PROVEN";

export const MATRIX_FILTERS: readonly MatrixFilter[] = ["ALL", "VIOLATIONS", "GAPS", "PROVEN"];

const KEEPS: Record<MatrixFilter, (status: string) => boolean> = {
  ALL: () => true,
  VIOLATIONS: (status) => status === "UNPROVEN",
  GAPS: (status) => status === "GAP",
  PROVEN: (status) => status === "PROVEN",
};

function matchesSearch(row: ComplianceRow, search: string): boolean {
  if (search.trim() === "") return true;
  const needle = search.toLowerCase();
  return [row.standard, row.clause, row.goalId, row.method].some((text) =>
    text.toLowerCase().includes(needle),
  );
}

export function filterRows(
  rows: readonly ComplianceRow[],
  filter: MatrixFilter,
  search: string,
): ComplianceRow[] {
  return rows.filter((row) => KEEPS[filter](row.status) && matchesSearch(row, search));
}

export function filterCounts(rows: readonly ComplianceRow[]): Record<MatrixFilter, number> {
  const counts: Record<MatrixFilter, number> = { ALL: 0, VIOLATIONS: 0, GAPS: 0, PROVEN: 0 };
  for (const row of rows)
    for (const filter of MATRIX_FILTERS) if (KEEPS[filter](row.status)) counts[filter] += 1;
  return counts;
}
