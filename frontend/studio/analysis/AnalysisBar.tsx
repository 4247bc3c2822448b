// The analysis bar in the header: target claim, "Scan gaps" and the fault button; its export
// and history buttons go into the tools row while that row is open. The simulation form keeps
// what was typed between openings.
import { useState } from "react";
import { createPortal } from "react-dom";
import { Crosshair, FileArchive, History, Loader2, Radar, Zap } from "lucide-react";
import type { RunRecord, SnapshotRecord } from "../../engine";
import { useI18n } from "../../i18n";
import type { GsnNode } from "../../model";
import type { AutowareTarget } from "../scenario/statusRules";
import { INITIAL_SIMULATION_FORM, type SimulationForm } from "./analysisRequests";
import { RunHistoryDialog } from "./RunHistoryDialog";
import { SimulationFormDialog } from "./SimulationFormDialog";
import "./analysis.css";

export interface AnalysisBarProps {
  snapshot: SnapshotRecord | null;
  runs: readonly RunRecord[];
  isRunning: boolean;
  activeClaimId: string | null;
  goals: readonly GsnNode[];
  solutions: readonly GsnNode[];
  autowareTarget: AutowareTarget | null;
  /** The tools row's utilities slot, or null while the row is closed. */
  utilities: HTMLElement | null;
  onChooseClaim: (id: string) => void;
  onScanGaps: () => void;
  onSimulate: (form: SimulationForm) => Promise<void>;
  onExportAudit: (claimId: string) => void;
  onDownload: (run: RunRecord) => void;
  onAutowareFault: () => Promise<void>;
}

const shortStatement = (node: GsnNode) => `${node.id} (${node.statement.slice(0, 24)}...)`;

export function AnalysisBar(props: AnalysisBarProps) {
  const { t } = useI18n();
  const [form, setForm] = useState<SimulationForm>(INITIAL_SIMULATION_FORM);
  const [formOpen, setFormOpen] = useState(false);
  const [historyOpen, setHistoryOpen] = useState(false);
  const [faultRunning, setFaultRunning] = useState(false);
  const hasSnapshot = props.snapshot !== null;
  const target = props.autowareTarget;

  const onFault = () => {
    if (target !== null) {
      setFaultRunning(true);
      void props.onAutowareFault().finally(() => setFaultRunning(false));
      return;
    }
    setForm((current) => ({
      ...current,
      claimId: props.activeClaimId ?? props.goals[0]?.id ?? "",
      evidenceId: props.solutions[0]?.id ?? "",
    }));
    setFormOpen(true);
  };

  const submit = () => {
    void props.onSimulate(form).finally(() => setFormOpen(false));
  };

  const tools = (
    <>
      <button
        type="button"
        className="tool-btn"
        title={t("runAction.auditTitle")}
        disabled={!hasSnapshot || props.isRunning || props.activeClaimId === null}
        onClick={() => props.activeClaimId !== null && props.onExportAudit(props.activeClaimId)}
        data-testid="actionbar-export-audit-btn"
      >
        <FileArchive size={14} aria-hidden />
        {t("header.auditExport")}
      </button>
      <button
        type="button"
        className="tool-btn"
        onClick={() => setHistoryOpen(true)}
        data-testid="actionbar-run-history-btn"
      >
        <History size={14} aria-hidden />
        {t("header.runHistory")}
        {props.runs.length > 0 && (
          <span className="run-count-badge" data-testid="actionbar-run-count">
            {props.runs.length}
          </span>
        )}
      </button>
    </>
  );

  return (
    <div className="analysis-bar" data-testid="header-primary-actions">
      <label className="analysis-bar__claim">
        <Crosshair size={14} aria-hidden />
        <span className="analysis-slot__label">{t("header.targetClaim")}:</span>
        <select
          value={props.activeClaimId ?? ""}
          disabled={!hasSnapshot || props.goals.length === 0}
          onChange={(event) => props.onChooseClaim(event.target.value)}
          data-testid="actionbar-target-claim-select"
        >
          {props.activeClaimId === null && <option value="">—</option>}
          {props.goals.map((goal) => (
            <option key={goal.id} value={goal.id}>
              {shortStatement(goal)}
            </option>
          ))}
        </select>
      </label>
      <button
        type="button"
        className="tool-btn tool-btn--primary"
        title={t("runAction.gapTitle")}
        disabled={!hasSnapshot || props.isRunning}
        onClick={props.onScanGaps}
        data-testid="actionbar-scan-gaps-btn"
      >
        {props.isRunning ? (
          <Loader2 size={14} className="spin" aria-hidden />
        ) : (
          <Radar size={14} aria-hidden />
        )}
        {t("header.scanGaps")}
      </button>
      <button
        type="button"
        className="tool-btn"
        title={
          target !== null
            ? t("runAction.autowareFaultTitle", { key: target.paramKey, id: target.evidenceNodeId })
            : t("runAction.faultTitle")
        }
        disabled={!hasSnapshot || props.isRunning || faultRunning || props.solutions.length === 0}
        onClick={onFault}
        data-testid="actionbar-simulate-fault-btn"
      >
        {faultRunning ? <Loader2 size={14} className="spin" aria-hidden /> : <Zap size={14} aria-hidden />}
        {target !== null ? `${t("header.simulateFault")}: ${target.paramKey}` : t("header.simulateFault")}
      </button>
      {props.utilities !== null && createPortal(tools, props.utilities)}
      {formOpen && (
        <SimulationFormDialog
          form={form}
          goals={props.goals}
          solutions={props.solutions}
          isRunning={props.isRunning}
          onChange={(patch) => setForm((current) => ({ ...current, ...patch }))}
          onSubmit={submit}
          onClose={() => setFormOpen(false)}
        />
      )}
      {historyOpen && (
        <RunHistoryDialog
          runs={props.runs}
          onDownload={props.onDownload}
          onClose={() => setHistoryOpen(false)}
        />
      )}
    </div>
  );
}
