// The verdict of a contract check: compatible or a mismatch with counterexample and clauses,
// then the logs toggle, the canvas highlight and, when shown, the digest and coloured log.
import type { ContractsResult } from "../../engine/records/formal";
import { useI18n } from "../../i18n";
import { contractLogTone } from "./contractScenarios";

export interface ContractResultViewProps {
  result: ContractsResult;
  logsShown: boolean;
  onToggleLogs: () => void;
  onHighlight: () => void;
}

export function ContractResultView({
  result,
  logsShown,
  onToggleLogs,
  onHighlight,
}: ContractResultViewProps) {
  const { t } = useI18n();
  const ok = result.is_compatible;
  return (
    <div data-testid="contract-result">
      {ok ? (
        <div className="contract-result contract-result--ok" data-testid="contract-compatible">
          <strong>{t("integration.contract.compatible")}</strong>{" "}
          <span className="badge badge--ok">{result.solver_time_ms} ms • UNSAT</span>
          <p>{t("integration.contract.compatibleDetail")}</p>
        </div>
      ) : (
        <div className="contract-result contract-result--alert" data-testid="contract-mismatch">
          <strong>{t("integration.contract.mismatch")}</strong>{" "}
          <span className="badge badge--alert">{result.solver_time_ms} ms • SAT (İhlal)</span>
          <div className="contract-box" data-testid="contract-counterexample">
            <h4>{t("integration.contract.counterexample")}</h4>
            {result.counterexample !== null &&
              Object.entries(result.counterexample).map(([name, value]) => (
                <div key={name}>
                  <code>{name}:</code> {value} ms
                  <div className="planner-row__unit">{t("integration.contract.targetBudget", { value })}</div>
                </div>
              ))}
          </div>
          {result.violated_clauses.length > 0 && (
            <div data-testid="contract-violated">
              <h4>{t("integration.contract.violated")}</h4>
              {result.violated_clauses.map((c) => (
                <div key={`${c.variable}:${c.target_assumption}`}>
                  <code>{c.variable}</code> {t("integration.contract.expected")} {c.target_assumption} •{" "}
                  {t("integration.contract.sourceLabel")} {c.source_guarantee}
                </div>
              ))}
            </div>
          )}
        </div>
      )}
      <div className="contract-query">
        <button type="button" className="tool-btn" onClick={onToggleLogs} data-testid="contract-logs-toggle">
          {logsShown ? t("integration.contract.hideLogs") : t("integration.contract.showLogs")}
        </button>
        <button
          type="button"
          className={ok ? "tool-btn badge--ok" : "tool-btn tool-btn--danger"}
          onClick={onHighlight}
          data-testid="contract-highlight"
        >
          {t("integration.contract.highlight")}
        </button>
      </div>
      {logsShown && (
        <div className="contract-logs" data-testid="contract-logs">
          <div>
            {t("integration.contract.proofHash")} <code>{result.proof_hash}</code>
          </div>
          {result.logs.map((line, index) => (
            <div key={index} className={`log-${contractLogTone(line)}`}>
              {line}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
