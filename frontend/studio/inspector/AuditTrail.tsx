// The node's audit trail: a toggle with the count, then the entries as the engine gave them.
import { useI18n } from "../../i18n";
import type { AuditHistoryEntry } from "../../engine/records/signoff";
import { auditEntryView } from "./signoffView";

export function AuditTrail(props: {
  entries: readonly AuditHistoryEntry[];
  expanded: boolean;
  onToggle: () => void;
}) {
  const { t } = useI18n();
  if (props.entries.length === 0) return null;
  return (
    <div className="audit-trail">
      <button
        type="button"
        className="audit-trail__toggle"
        aria-expanded={props.expanded}
        data-testid="audit-trail-toggle"
        onClick={props.onToggle}
      >
        {t("inspector.auditRecords", { count: props.entries.length })}
      </button>
      {props.expanded && (
        <ol className="audit-trail__list" data-testid="audit-trail-list">
          {props.entries.map((entry, index) => {
            const view = auditEntryView(entry, index);
            return (
              <li key={view.key} className="audit-trail__entry">
                <div className="audit-trail__head">
                  <span className="gsn-mono">{view.action}</span>
                  <span>{view.time}</span>
                </div>
                <div>{view.who}</div>
                <div>
                  {view.from ?? t("common.none")} → {view.to}
                </div>
                {view.rationale !== null && <div className="audit-trail__rationale">{view.rationale}</div>}
              </li>
            );
          })}
        </ol>
      )}
    </div>
  );
}
