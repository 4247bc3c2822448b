// The parameters tab: the breach box, one slider row per shown parameter, the impact map.
import { AlertTriangle } from "lucide-react";
import type { AutowareBridgeResult, AutowareParameter } from "../../engine/records/autoware";
import { useI18n } from "../../i18n";
import {
  formatParam,
  IMPACT_CARDS,
  PLANNER_ROWS,
  QUICK_BREACH_KEY,
  QUICK_BREACH_VALUE,
  type PlannerParams,
} from "./plannerParams";

export interface ParametersTabProps {
  params: PlannerParams;
  evaluation: AutowareBridgeResult | null;
  violation: AutowareParameter | null;
  activeFaultKey: string | null;
  onChange: (key: string, value: number) => void;
  onSimulate: () => void;
}

export function ParametersTab(props: ParametersTabProps) {
  const { t } = useI18n();
  const impacted = props.evaluation?.impacted_evidence_ids ?? [];
  return (
    <div className="planner-tab">
      {props.violation !== null && (
        <div className="planner-breach" role="alert" data-testid="autoware-breach-box">
          <AlertTriangle size={16} aria-hidden />
          <div>
            <strong>{t("autoware.breachDetected")}</strong>
            <p>{props.violation.violation_reason ?? t("autoware.ruleFallback")}</p>
          </div>
          <button
            type="button"
            className="tool-btn tool-btn--danger"
            onClick={props.onSimulate}
            data-testid="autoware-breach-simulate"
          >
            {t("autoware.simulateFaultOn", { key: props.violation.key })}
          </button>
        </div>
      )}
      <h4>{t("autoware.nodeParameters")}</h4>
      {PLANNER_ROWS.map((row) => {
        const value = props.params[row.key] ?? 0;
        const breached = row.breached?.(value);
        return (
          <div className="planner-row" key={row.key} data-testid={`autoware-param-${row.key}`}>
            <div className="planner-row__head">
              <code>{row.key}</code> <span className="planner-row__unit">[{row.unit}]</span>
              <span className="planner-row__maps">
                {t("autoware.mapsTo")} <code>{row.evidence}</code>
              </span>
              {row.key === QUICK_BREACH_KEY && props.activeFaultKey === row.key && (
                <span className="badge badge--alert" data-testid="autoware-active-fault">
                  {t("autoware.activeFault")}
                </span>
              )}
            </div>
            <p className="planner-row__guide">{t(row.guideKey)}</p>
            <div className="planner-row__controls">
              <span className="planner-row__value" data-testid={`autoware-value-${row.key}`}>
                {formatParam(row, value)} {row.unit}
              </span>
              {breached !== undefined && (
                <span
                  className={breached ? "badge badge--alert" : "badge badge--ok"}
                  data-testid={`autoware-rule-${row.key}`}
                >
                  {breached ? t("autoware.demoBreach") : t("autoware.withinDemoRule")}
                </span>
              )}
              {row.key === QUICK_BREACH_KEY && (
                <button
                  type="button"
                  className="tool-btn"
                  title={t("autoware.quickBreachTitle")}
                  onClick={() => props.onChange(row.key, QUICK_BREACH_VALUE)}
                  data-testid="autoware-quick-breach"
                >
                  {t("autoware.quickBreach")}
                </button>
              )}
            </div>
            <input
              type="range"
              min={row.min}
              max={row.max}
              step={row.step}
              value={value}
              aria-label={row.key}
              onChange={(event) => props.onChange(row.key, Number(event.target.value))}
              data-testid={`autoware-slider-${row.key}`}
            />
          </div>
        );
      })}
      <h4>{t("autoware.impactMap")}</h4>
      <div className="planner-impact">
        {IMPACT_CARDS.map((card) => {
          const hit = impacted.includes(card.id);
          return (
            <div
              key={card.id}
              className={hit ? "planner-impact__card planner-impact__card--hit" : "planner-impact__card"}
              data-testid={`autoware-impact-${card.id}`}
            >
              <code>{card.id}</code>
              <p>{t(card.textKey)}</p>
              <span className={hit ? "badge badge--alert" : "badge"}>
                {hit ? t("autoware.overlayActive") : t("autoware.noBreach")}
              </span>
            </div>
          );
        })}
      </div>
    </div>
  );
}
