// One proposal: the requirement as exported beside the proposed GSN role, with its edit panel.
import { memo } from "react";
import { FileSpreadsheet, FileText } from "lucide-react";
import type { ReqifMappingItem } from "../../engine/records/ingest";
import type { ParentOption } from "./reviewLogic";

export interface ItemCardProps {
  item: ReqifMappingItem;
  editing: boolean;
  parentOptions: ParentOption[];
  t(key: string, params?: Record<string, string | number>): string;
  onToggle(id: string): void;
  onEdit(id: string | null): void;
  onKind(id: string, kind: string): void;
  onParent(id: string, parentId: string): void;
}

const KINDS: [string, string][] = [
  ["goal", "reqif.kindGoal"],
  ["strategy", "reqif.kindStrategy"],
  ["solution", "reqif.kindSolution"],
  ["context", "reqif.kindContext"],
];

function scoreTone(score: number): string {
  if (score >= 95) return "reqif-score--green";
  if (score >= 90) return "reqif-score--blue";
  return "reqif-score--amber";
}

export const ItemCard = memo(function ItemCard(props: ItemCardProps) {
  const { item, t } = props;
  const { raw_spec: raw, confidence, proposal } = item;
  const approved = item.status === "approved";
  const connection = proposal.target_connection;
  return (
    <li
      className={`reqif-card${approved ? " reqif-card--approved" : ""}`}
      data-testid={`reqif-item-${item.id}`}
    >
      <div className="reqif-card__raw">
        <div className="reqif-card__line">
          <strong className="gsn-mono">{raw.raw_id}</strong>
          <span className="reqif-card__tool">
            {raw.tool.toLowerCase().includes("csv") ? <FileSpreadsheet size={12} /> : <FileText size={12} />}
            {raw.tool}
          </span>
          {raw.asil ? <span className="chip chip--mono">{raw.asil}</span> : null}
        </div>
        <h4>{raw.title}</h4>
        <p>{raw.statement}</p>
        <p className="reqif-card__meta">
          {t("reqif.sourceLocator")} <span className="gsn-mono">{raw.locator}</span> · {t("reqif.sourceType")}{" "}
          <span className="gsn-mono">{raw.type_name}</span>
        </p>
      </div>
      <div className="reqif-card__proposal">
        <p>
          {t("reqif.proposedRole")}{" "}
          <strong data-testid={`reqif-kind-label-${item.id}`}>{proposal.kind}</strong>
        </p>
        <span
          className={`reqif-score ${scoreTone(confidence.score)}`}
          title={t("reqif.confidenceRuleTitle", { rule: confidence.rule, reason: confidence.reason })}
        >
          {t("reqif.confidenceScore", { score: confidence.score })}
        </span>
        <p className="reqif-card__meta">
          {t("reqif.reason")} {confidence.reason} <span className="gsn-mono">[{confidence.rule}]</span>
        </p>
        <p className="reqif-card__meta" data-testid={`reqif-connection-${item.id}`}>
          {t("reqif.connectionTarget")}{" "}
          {connection ? `→ ${connection.target_id} (${connection.kind})` : t("reqif.rootNoParent")}
        </p>
        {props.editing && (
          <div className="reqif-edit">
            <label>
              {t("reqif.nodeType")}
              <select
                data-testid={`reqif-kind-${item.id}`}
                value={proposal.kind}
                onChange={(event) => props.onKind(item.id, event.target.value)}
              >
                {KINDS.map(([kind, key]) => (
                  <option key={kind} value={kind}>
                    {t(key)}
                  </option>
                ))}
              </select>
            </label>
            <label>
              {t("reqif.parentNode")}
              <select
                data-testid={`reqif-parent-${item.id}`}
                value={connection?.target_id ?? ""}
                onChange={(event) => props.onParent(item.id, event.target.value)}
              >
                <option value="">{t("reqif.noConnection")}</option>
                {props.parentOptions.map((option) => (
                  <option key={option.id} value={option.id}>
                    {option.label}
                  </option>
                ))}
              </select>
            </label>
          </div>
        )}
        <div className="reqif-card__actions">
          <button
            type="button"
            className="studio-btn studio-btn--ghost"
            data-testid={`reqif-edit-${item.id}`}
            onClick={() => props.onEdit(props.editing ? null : item.id)}
          >
            {props.editing ? t("reqif.closeEdit") : t("reqif.editMapping")}
          </button>
          <button
            type="button"
            className={`studio-btn ${approved ? "reqif-approved" : "studio-btn--primary"}`}
            data-testid={`reqif-approve-${item.id}`}
            onClick={() => props.onToggle(item.id)}
          >
            {approved ? t("reqif.approved") : t("reqif.approveMapping")}
          </button>
        </div>
      </div>
    </li>
  );
});
