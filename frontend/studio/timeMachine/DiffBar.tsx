// The time machine's bar under the header: base and compared revision, the change counters,
// the changed-only toggle and the way out.
import { ArrowRight, Eye, EyeOff, History, X } from "lucide-react";
import { useI18n } from "../../i18n";
import type { DiffResult } from "./graphDiff";
import type { RevisionEntry } from "./revisions";
import "./diffBar.css";

export function DiffBar(props: {
  entries: readonly RevisionEntry[];
  baseId: string;
  targetId: string;
  result: DiffResult | null;
  diffOnly: boolean;
  onChooseBase: (id: string) => void;
  onChooseTarget: (id: string) => void;
  onToggleDiffOnly: () => void;
  onClose: () => void;
}) {
  const { t } = useI18n();
  const { result } = props;
  const options = props.entries.map((entry) => (
    <option key={entry.id} value={entry.id}>
      {entry.label}
    </option>
  ));
  return (
    <div className="diff-bar" data-testid="timeline-diff-bar">
      <History size={14} aria-hidden />
      <strong className="diff-bar__title">{t("timeline.title")}</strong>
      <label>
        {t("timeline.base")}:
        <select
          value={props.baseId}
          onChange={(e) => props.onChooseBase(e.target.value)}
          data-testid="diff-base-select"
        >
          {options}
        </select>
      </label>
      <ArrowRight size={14} aria-hidden />
      <label>
        {t("timeline.compared")}:
        <select
          value={props.targetId}
          onChange={(e) => props.onChooseTarget(e.target.value)}
          data-testid="diff-target-select"
        >
          {options}
        </select>
      </label>
      {result !== null && (
        <span className="diff-bar__counters" data-testid="diff-counters">
          <span data-testid="diff-total">
            {t("timeline.totalDiffs")}: {result.totalChanges}
          </span>
          {result.addedCount > 0 && (
            <span className="diff-bar__count diff-bar__count--added" data-testid="diff-added-badge">
              {` +${result.addedCount} ${t("timeline.added")}`}
            </span>
          )}
          {result.degradedCount > 0 && (
            <span className="diff-bar__count diff-bar__count--degraded" data-testid="diff-degraded-badge">
              {` -${result.degradedCount} ${t("timeline.violated")}`}
            </span>
          )}
          {result.modifiedCount > 0 && (
            <span className="diff-bar__count diff-bar__count--modified" data-testid="diff-modified-badge">
              {` ~${result.modifiedCount} ${t("timeline.shift")}`}
            </span>
          )}
          {result.improvedCount > 0 && (
            <span className="diff-bar__count diff-bar__count--improved" data-testid="diff-improved-badge">
              {` ✓${result.improvedCount} ${t("timeline.repaired")}`}
            </span>
          )}
        </span>
      )}
      <div className="studio-header__spacer" />
      <button
        type="button"
        className="tool-btn"
        aria-pressed={props.diffOnly}
        title={t("timeline.filterTitle")}
        onClick={props.onToggleDiffOnly}
        data-testid="diff-only-toggle-btn"
      >
        {props.diffOnly ? <Eye size={14} aria-hidden /> : <EyeOff size={14} aria-hidden />}
        {t("timeline.changedOnly")}
      </button>
      <button type="button" className="tool-btn" onClick={props.onClose} data-testid="diff-close-btn">
        <X size={14} aria-hidden />
        {t("timeline.close")}
      </button>
    </div>
  );
}
