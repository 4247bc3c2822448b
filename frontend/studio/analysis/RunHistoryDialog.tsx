// The project's runs as the engine recorded them, rejected ones included, each with its
// artifact to download.
import { Download, X } from "lucide-react";
import type { RunRecord } from "../../engine";
import { useI18n } from "../../i18n";
import { runCard } from "./runCards";

export function RunHistoryDialog(props: {
  runs: readonly RunRecord[];
  onDownload: (run: RunRecord) => void;
  onClose: () => void;
}) {
  const { t, locale } = useI18n();
  return (
    <div className="modal-backdrop" onMouseDown={(e) => e.target === e.currentTarget && props.onClose()}>
      <div
        className="modal analysis-dialog run-history"
        role="dialog"
        aria-modal="true"
        aria-label={t("runAction.historyTitle", { count: props.runs.length })}
        data-testid="run-history-modal"
      >
        <header className="modal__header">
          <h2>{t("runAction.historyTitle", { count: props.runs.length })}</h2>
          <button type="button" className="icon-btn" aria-label={t("common.close")} onClick={props.onClose}>
            <X size={16} aria-hidden />
          </button>
        </header>
        {props.runs.length === 0 ? (
          <p className="run-history__empty">{t("runAction.noRuns")}</p>
        ) : (
          <ul className="run-history__list">
            {props.runs.map((run) => {
              const card = runCard(run, t, locale);
              return (
                <li key={run.run_id} className="run-card" data-testid={`run-card-${run.run_id}`}>
                  <div className="run-card__head">
                    <span className={`run-card__badge run-card__badge--${card.completed ? "ok" : "bad"}`}>
                      {card.badge}
                    </span>
                    <strong>{card.operation}</strong>
                    {card.claim !== null && <span className="gsn-mono">{card.claim}</span>}
                  </div>
                  <div className="run-card__details gsn-mono">{card.details}</div>
                  {card.error !== null && <div className="run-card__error">{card.error}</div>}
                  {card.download !== null && (
                    <button
                      type="button"
                      className="tool-btn"
                      onClick={() => props.onDownload(run)}
                      data-testid={`run-download-${run.run_id}`}
                    >
                      <Download size={14} aria-hidden />
                      {card.download}
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
