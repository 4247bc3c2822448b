// The scanner tab: sample or custom code, the scan's figures and its evidence proposals.
import { Loader2 } from "lucide-react";
import type { AutowareCppScanProposal } from "../../engine/records/autoware";
import { useI18n } from "../../i18n";
import type { PlannerWorkbenchState } from "./usePlannerWorkbench";

export interface ScannerTabProps {
  state: PlannerWorkbenchState;
  onSimulate: (proposal: AutowareCppScanProposal) => void;
}

export function ScannerTab({ state, onSimulate }: ScannerTabProps) {
  const { t } = useI18n();
  const { scan } = state;
  return (
    <div className="planner-tab">
      <h4>
        {t("autoware.scannerTitle")} <span className="badge">{t("autoware.scannerTag")}</span>
      </h4>
      <p className="planner-row__guide">{t("autoware.scannerGuide")}</p>
      <div className="planner-actions">
        <button
          type="button"
          className="tool-btn"
          onClick={state.loadSample}
          data-testid="autoware-sample-btn"
        >
          {t("autoware.sampleHeader")}
        </button>
        <button
          type="button"
          className="tool-btn"
          onClick={state.enterCustomCode}
          data-testid="autoware-custom-btn"
        >
          {t("autoware.customCode")}
        </button>
      </div>
      {state.customMode && (
        <div className="planner-code">
          <label htmlFor="autoware-code">{t("autoware.codeLabel")}</label>
          <button
            type="button"
            className="tool-btn tool-btn--primary"
            disabled={state.scanBusy}
            onClick={state.scanCode}
            data-testid="autoware-scan-btn"
          >
            {t("autoware.scanCode")}
          </button>
          <textarea
            id="autoware-code"
            rows={6}
            value={state.code}
            placeholder={t("autoware.codePlaceholder")}
            onChange={(event) => state.setCode(event.target.value)}
            data-testid="autoware-code"
          />
        </div>
      )}
      {state.scanBusy && (
        <p className="planner-busy" data-testid="autoware-scanning">
          <Loader2 size={14} className="spin" aria-hidden /> {t("autoware.scanning")}
        </p>
      )}
      {state.scanError !== null && (
        <div className="planner-error" role="alert" data-testid="autoware-scan-error">
          {state.scanError}
        </div>
      )}
      {scan !== null && !state.scanBusy && (
        <div data-testid="autoware-scan-result">
          <div className="planner-figures">
            <Figure label={t("autoware.scannedFile")} value={scan.file_name} title={scan.file_name} />
            <Figure label={t("autoware.variablesFound")} value={String(scan.total_variables_found)} />
            <Figure label={t("autoware.evidenceMatches")} value={String(scan.proposals_count)} />
            <Figure label={t("autoware.trustStatus")} value={t("autoware.draftUntrusted")} />
          </div>
          <h4>
            {t("autoware.proposedMatches", { count: scan.proposals.length })}{" "}
            <span className="planner-row__guide">{t("autoware.heuristicScore")}</span>
          </h4>
          {scan.proposals.map((proposal) => (
            <ProposalCard
              key={`${proposal.variable.name}:${proposal.variable.line_number}`}
              proposal={proposal}
              onSimulate={onSimulate}
            />
          ))}
          <div className="planner-limits">
            <strong>{t("autoware.limitationsTitle")}</strong>
            <p>{scan.limitations_disclaimer}</p>
          </div>
        </div>
      )}
    </div>
  );
}

function Figure(props: { label: string; value: string; title?: string }) {
  return (
    <div className="planner-figure">
      <span>{props.label}</span>
      <strong title={props.title}>{props.value}</strong>
    </div>
  );
}

function ProposalCard(props: {
  proposal: AutowareCppScanProposal;
  onSimulate: (p: AutowareCppScanProposal) => void;
}) {
  const { t } = useI18n();
  const { proposal } = props;
  const v = proposal.variable;
  return (
    <div className="planner-proposal" data-testid={`autoware-proposal-${v.name}`}>
      <div className="planner-proposal__head">
        <code>{v.name}</code> <span className="planner-row__unit">{v.cpp_type}</span>
        {v.default_value !== null && <code> = {String(v.default_value)}</code>}{" "}
        <span className="planner-row__unit">({t("autoware.line", { number: v.line_number })})</span>
        {v.is_ros_param && <span className="badge">ROS 2 PARAM</span>}
      </div>
      {v.doc_comment.length > 0 && <p className="planner-row__guide">&quot;{v.doc_comment}&quot;</p>}
      <div className="planner-proposal__match">
        <code>{proposal.suggested_evidence_id}</code>
        <span>{t("autoware.confidence", { score: proposal.confidence_score })}</span>
        <span>{t("autoware.direction", { value: proposal.suggested_threshold_direction })}</span>
        <button
          type="button"
          className="tool-btn"
          title={t("autoware.simulatePointTitle", { id: proposal.suggested_evidence_id })}
          onClick={() => props.onSimulate(proposal)}
          data-testid={`autoware-simulate-${v.name}`}
        >
          {t("autoware.simulateVariable")}
        </button>
      </div>
      <div className="planner-proposal__terms">
        {t("autoware.matchedTerms")}{" "}
        {proposal.matched_keywords.map((k) => (
          <span key={k} className="chip">
            {k}
          </span>
        ))}{" "}
        • {proposal.rationale}
      </div>
    </div>
  );
}
