// The contract studio: two fixed supplier integrations, their contracts side by side, the Z3
// check through the engine and the verdict, which can be drawn on the canvas. It stays mounted
// while closed, so a reopened studio shows its last scenario, result and logs.
import { useState } from "react";
import { Loader2 } from "lucide-react";
import { formatApiError, verifyContracts } from "../../engine";
import type { ContractsResult } from "../../engine/records/formal";
import { useI18n } from "../../i18n";
import { DemoModeBadge, WorkbenchDialog } from "../shell/WorkbenchDialog";
import { ContractBox } from "./ContractBox";
import { ContractResultView } from "./ContractResultView";
import { canvasVerdict, CONTRACT_SCENARIOS } from "./contractScenarios";
import "../planner/planner.css";

export interface ContractStudioProps {
  open: boolean;
  projectId: string | null;
  onClose: () => void;
  onApply: (status: "compatible" | "mismatch", label: string, sourceId: string, targetId: string) => void;
  verify?: typeof verifyContracts;
  formatError?: (error: unknown) => string;
}

export function ContractStudio(props: ContractStudioProps) {
  const { t } = useI18n();
  const [scenario, setScenario] = useState(0);
  const [verifying, setVerifying] = useState(false);
  const [result, setResult] = useState<ContractsResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [logsShown, setLogsShown] = useState(false);
  if (!props.open) return null;
  const chosen = CONTRACT_SCENARIOS[scenario]!;
  const { source, target } = chosen;

  const choose = (index: number) => {
    setScenario(index);
    setResult(null);
    setError(null);
  };

  const check = async () => {
    setVerifying(true);
    setError(null);
    try {
      const verify = props.verify ?? verifyContracts;
      const answer = await verify(
        { source_contract: source, target_contract: target },
        props.projectId ?? undefined,
      );
      setResult(answer);
    } catch (failure) {
      const text = (props.formatError ?? formatApiError)(failure);
      setError(text.length > 0 ? text : t("integration.contract.engineError"));
    }
    setVerifying(false);
  };

  const highlight = () => {
    if (result === null) return;
    const verdict = canvasVerdict(result, t);
    props.onApply(verdict.status, verdict.label, source.component_id, target.component_id);
    props.onClose();
  };

  return (
    <WorkbenchDialog
      className="contract-studio"
      label={t("integration.contract.title")}
      testId="contract-studio"
      heading={
        <>
          {t("integration.contract.title")} <span className="badge">Z3 SMT</span> <DemoModeBadge />
        </>
      }
      guide={t("integration.contract.subtitle")}
      closeLabel={t("common.close")}
      closeTestId="contract-close"
      onClose={props.onClose}
    >
      <div className="contract-studio__body">
        <h4>{t("integration.contract.scenarios")}</h4>
        <div className="contract-scenarios">
          {CONTRACT_SCENARIOS.map((s, index) => (
            <button
              key={s.tag}
              type="button"
              className={`contract-scenario contract-scenario--${s.tone}`}
              aria-pressed={scenario === index}
              onClick={() => choose(index)}
              data-testid={`contract-scenario-${index}`}
            >
              <strong>{t(s.titleKey)}</strong> <span className="badge">{s.tag}</span>
              <div className="planner-row__unit">{s.line}</div>
              <p>{t(s.descriptionKey)}</p>
            </button>
          ))}
        </div>
        <div className="contract-boxes">
          <ContractBox
            testId="contract-source"
            title={t("integration.contract.source")}
            contract={source}
            first={{ heading: t("integration.contract.guarantees"), clauses: source.guarantees }}
            second={{
              heading: t("integration.contract.assumptions"),
              clauses: source.assumptions,
              emptyText: t("integration.contract.noAssumptions"),
            }}
          />
          <ContractBox
            testId="contract-target"
            title={t("integration.contract.target")}
            contract={target}
            first={{ heading: t("integration.contract.expectedAssumptions"), clauses: target.assumptions }}
            second={{
              heading: t("integration.contract.outputGuarantees"),
              clauses: target.guarantees,
              emptyText: t("integration.contract.noGuarantees"),
            }}
          />
        </div>
        <div className="contract-query">
          <span>
            {t("integration.contract.question")} <code>G_source ∧ ¬A_target is UNSAT?</code>
          </span>
          <button
            type="button"
            className="tool-btn tool-btn--primary"
            disabled={verifying}
            onClick={() => void check()}
            data-testid="contract-verify"
          >
            {verifying ? (
              <>
                <Loader2 size={14} className="spin" aria-hidden /> {t("integration.contract.solving")}
              </>
            ) : (
              t("integration.contract.verify")
            )}
          </button>
        </div>
        {error !== null && (
          <div className="planner-error" role="alert" data-testid="contract-error">
            {error}
          </div>
        )}
        {result !== null && (
          <ContractResultView
            result={result}
            logsShown={logsShown}
            onToggleLogs={() => setLogsShown(!logsShown)}
            onHighlight={highlight}
          />
        )}
      </div>
      <footer className="contract-studio__footer">
        <span>{t("integration.contract.boundary")}</span>
        <button type="button" className="tool-btn" onClick={props.onClose}>
          {t("common.close")}
        </button>
      </footer>
    </WorkbenchDialog>
  );
}
