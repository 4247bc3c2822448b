// The compliance matrix view: clause rows against the loaded argument, filter buttons with
// counts over every row, search, and the jump to a goal on the canvas. Filter and search start
// afresh each time the view is shown.
import { useMemo, useState } from "react";
import { FileText, Search, Target } from "lucide-react";
import { useI18n } from "../../i18n";
import type { GsnGraph } from "../../model";
import { complianceRows, type ComplianceStatus } from "./complianceRows";
import { filterCounts, filterRows, MATRIX_FILTERS, type MatrixFilter } from "./matrixFilter";
import "./matrix.css";

const FILTER_KEYS: Record<MatrixFilter, string> = {
  ALL: "matrix.all",
  VIOLATIONS: "matrix.violations",
  GAPS: "matrix.gaps",
  PROVEN: "matrix.proven",
};

const BADGES: Record<string, { key: string; tone: string }> = {
  PROVEN: { key: "matrix.modeledProven", tone: "proven" },
  UNPROVEN: { key: "matrix.modeledUnproven", tone: "unproven" },
  GAP: { key: "matrix.gapUnconnected", tone: "gap" },
  PARTIAL: { key: "matrix.modeledPartial", tone: "grey" },
  UNKNOWN: { key: "matrix.modeledUnknown", tone: "grey" },
};

function StatusBadge(props: { status: ComplianceStatus }) {
  const { t } = useI18n();
  const badge = BADGES[props.status];
  if (badge === undefined) return null;
  return <span className={`matrix-badge matrix-badge--${badge.tone}`}>{t(badge.key)}</span>;
}

export function ComplianceMatrix(props: {
  graph: GsnGraph | null;
  gapNodeIds: ReadonlySet<string>;
  overrides: ReadonlyMap<string, string>;
  checkedOverlayActive: boolean;
  onInspect: (goalId: string) => void;
  onOpenAuditReport: () => void;
}) {
  const { t } = useI18n();
  const [filter, setFilter] = useState<MatrixFilter>("ALL");
  const [search, setSearch] = useState("");
  const { graph, gapNodeIds, overrides, checkedOverlayActive } = props;
  const rows = useMemo(
    () => complianceRows({ graph, gapNodeIds, overrides, checkedOverlayActive }, t),
    [graph, gapNodeIds, overrides, checkedOverlayActive, t],
  );
  const counts = useMemo(() => filterCounts(rows), [rows]);
  const shown = useMemo(() => filterRows(rows, filter, search), [rows, filter, search]);

  return (
    <main className="studio-matrix" data-testid="studio-matrix-view">
      <header className="matrix-head">
        <div>
          <h1>{t("matrix.title")}</h1>
          <p>{t("matrix.subtitle")}</p>
        </div>
        <div className="matrix-filters" role="group">
          {MATRIX_FILTERS.map((f) => (
            <button
              key={f}
              type="button"
              className="tool-btn"
              aria-pressed={filter === f}
              onClick={() => setFilter(f)}
              data-testid={`matrix-filter-${f.toLowerCase()}`}
            >
              {`${t(FILTER_KEYS[f])} (${counts[f]})`}
            </button>
          ))}
        </div>
      </header>
      <div className="matrix-tools">
        <label className="matrix-search">
          <Search size={14} aria-hidden />
          <input
            value={search}
            placeholder={t("matrix.searchPlaceholder")}
            onChange={(e) => setSearch(e.target.value)}
            data-testid="matrix-search"
          />
        </label>
        <button
          type="button"
          className="tool-btn tool-btn--primary"
          onClick={props.onOpenAuditReport}
          data-testid="matrix-export-audit-btn"
        >
          <FileText size={14} aria-hidden />
          {t("matrix.exportAudit")}
        </button>
      </div>
      <table className="matrix-table" data-testid="compliance-matrix-table">
        <thead>
          <tr>
            <th>{t("matrix.standardClause")}</th>
            <th>{t("matrix.goalClaim")}</th>
            <th>{t("matrix.modeledMethod")}</th>
            <th>{t("matrix.linkedEvidence")}</th>
            <th>{t("matrix.modeledStatus")}</th>
            <th>{t("matrix.attachedChecker")}</th>
            <th>{t("matrix.action")}</th>
          </tr>
        </thead>
        <tbody>
          {shown.map((row) => (
            <tr
              key={row.id}
              onClick={() => props.onInspect(row.goalId)}
              data-testid={`matrix-row-${row.id}`}
              data-status={row.status}
            >
              <td>
                <div className="matrix-standard">{row.standard}</div>
                <div className="matrix-clause">{row.clause}</div>
              </td>
              <td className="gsn-mono matrix-goal">
                <Target size={12} aria-hidden /> {row.goalId}
              </td>
              <td>
                <div>{row.method}</div>
                <div className="matrix-notes" data-testid={`matrix-notes-${row.id}`}>
                  {row.notes}
                </div>
              </td>
              <td>
                {row.evidenceIds.length === 0 ? (
                  <span className="matrix-muted">{t("matrix.noEvidence")}</span>
                ) : (
                  row.evidenceIds.map((id) => (
                    <span key={id} className="matrix-chip gsn-mono">
                      {id}
                    </span>
                  ))
                )}
              </td>
              <td>
                <StatusBadge status={row.status} />
              </td>
              <td className="matrix-muted">{t("matrix.noReport")}</td>
              <td>
                <button
                  type="button"
                  className="tool-btn"
                  title={t("matrix.inspectTitle")}
                  onClick={(event) => {
                    event.stopPropagation();
                    props.onInspect(row.goalId);
                  }}
                  data-testid={`matrix-inspect-${row.id}`}
                >
                  {t("matrix.inspect")}
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {shown.length === 0 && (
        <p className="matrix-empty" data-testid="matrix-empty">
          {t("matrix.empty")}
        </p>
      )}
    </main>
  );
}
