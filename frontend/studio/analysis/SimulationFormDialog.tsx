// The change-impact form: claim, evidence, and either invalidation or a replaced interval whose
// bound texts go to the engine exactly as typed.
import { X } from "lucide-react";
import { useI18n } from "../../i18n";
import type { GsnNode } from "../../model";
import type { SimulationForm } from "./analysisRequests";

export function SimulationFormDialog(props: {
  form: SimulationForm;
  goals: readonly GsnNode[];
  solutions: readonly GsnNode[];
  isRunning: boolean;
  onChange: (patch: Partial<SimulationForm>) => void;
  onSubmit: () => void;
  onClose: () => void;
}) {
  const { t } = useI18n();
  const { form, onChange } = props;
  return (
    <div className="modal-backdrop" onMouseDown={(e) => e.target === e.currentTarget && props.onClose()}>
      <form
        className="modal analysis-dialog"
        role="dialog"
        aria-modal="true"
        aria-label={t("runAction.simulateTitle")}
        data-testid="simulation-form"
        onSubmit={(event) => {
          event.preventDefault();
          props.onSubmit();
        }}
      >
        <header className="modal__header">
          <h2>{t("runAction.simulateTitle")}</h2>
          <button type="button" className="icon-btn" aria-label={t("common.close")} onClick={props.onClose}>
            <X size={16} aria-hidden />
          </button>
        </header>
        <label className="analysis-dialog__field">
          {t("runAction.targetClaim")}
          <select
            value={form.claimId}
            onChange={(e) => onChange({ claimId: e.target.value })}
            data-testid="simulation-claim-select"
          >
            {props.goals.map((goal) => (
              <option key={goal.id} value={goal.id}>
                {goal.id}: {goal.statement}
              </option>
            ))}
          </select>
        </label>
        <label className="analysis-dialog__field">
          {t("runAction.intervenedEvidence")}
          <select
            value={form.evidenceId}
            onChange={(e) => onChange({ evidenceId: e.target.value })}
            data-testid="simulation-evidence-select"
          >
            {props.solutions.map((solution) => (
              <option key={solution.id} value={solution.id}>
                {solution.id}: {solution.statement}
              </option>
            ))}
          </select>
        </label>
        <fieldset className="analysis-dialog__field">
          <legend>{t("runAction.changeType")}</legend>
          <div className="analysis-dialog__toggles">
            {(["invalidate", "replace"] as const).map((type) => (
              <button
                key={type}
                type="button"
                className="tool-btn"
                aria-pressed={form.changeType === type}
                onClick={() => onChange({ changeType: type })}
                data-testid={`simulation-change-${type}`}
              >
                {t(type === "invalidate" ? "runAction.invalidate" : "runAction.replace")}
              </button>
            ))}
          </div>
        </fieldset>
        {form.changeType === "replace" && (
          <div className="analysis-dialog__bounds">
            <label>
              {t("runAction.lowerBound")}
              <input
                value={form.lowerText}
                placeholder="1/2"
                onChange={(e) => onChange({ lowerText: e.target.value })}
                data-testid="simulation-lower-bound"
              />
            </label>
            <label>
              {t("runAction.upperBound")}
              <input
                value={form.upperText}
                placeholder="3/4"
                onChange={(e) => onChange({ upperText: e.target.value })}
                data-testid="simulation-upper-bound"
              />
            </label>
          </div>
        )}
        <footer className="analysis-dialog__actions">
          <button type="button" className="tool-btn" onClick={props.onClose}>
            {t("common.cancel")}
          </button>
          <button
            type="submit"
            className="tool-btn tool-btn--primary"
            disabled={props.isRunning}
            data-testid="simulate-impact-btn"
          >
            {t("runAction.simulateImpact")}
          </button>
        </footer>
      </form>
    </div>
  );
}
