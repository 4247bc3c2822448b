// The envelope synthesis terminal: what was sent, the solver's styled log, the checked
// candidates and the hand-over of an accepted candidate to the studio's apply action.
import { useEffect, useRef, useState } from "react";
import { Loader2, RefreshCw, X } from "lucide-react";
import { synthesizeSafetyEnvelope } from "../../engine";
import { DemoModeBadge } from "../shell/WorkbenchDialog";
import type { EnvelopeRequest, EnvelopeResult } from "../../engine/records/formal";
import { useI18n } from "../../i18n";
import type { SynthesizedParams } from "../scenario/scenarioState";
import type { FaultParams } from "../scenario/stoppingMargin";
import { CandidateBadges } from "./CandidateBadges";
import {
  buildKinematics,
  DEFAULT_TARGET_NODE,
  fixed,
  logLineStyle,
  marginBeforeText,
} from "./synthesisRequest";
import { useSynthesisRun } from "./useSynthesisRun";

export interface EnvelopeSynthesisPanelProps {
  open: boolean;
  projectId: string | null;
  faultParams: FaultParams;
  nodeId?: string;
  marginBefore: number | null;
  useAutowareFixture?: boolean;
  onClose: () => void;
  onApplyRepair: (candidate: SynthesizedParams, result: EnvelopeResult) => Promise<boolean>;
  synthesize?: (request: EnvelopeRequest, projectId?: string) => Promise<EnvelopeResult>;
}

export function EnvelopeSynthesisPanel(props: EnvelopeSynthesisPanelProps) {
  const { t, locale } = useI18n();
  const fixture = props.useAutowareFixture ?? false;
  const nodeId = props.nodeId ?? DEFAULT_TARGET_NODE;
  const kinematics = buildKinematics(props.faultParams, fixture);
  const run = useSynthesisRun({
    open: props.open,
    projectId: props.projectId,
    nodeId,
    kinematics,
    runKey: `${JSON.stringify(kinematics)}|${fixture}|${locale}`,
    synthesize: props.synthesize ?? synthesizeSafetyEnvelope,
    failureText: (error) => t("z3.synthesisFailed", { error }),
  });
  const [applying, setApplying] = useState(false);
  const consoleEnd = useRef<HTMLDivElement>(null);
  // Braces matter: newer browsers answer scrollIntoView with a promise, not a cleanup.
  useEffect(() => {
    consoleEnd.current?.scrollIntoView?.({ behavior: "smooth", block: "end" });
  }, [run.logs.length]);

  if (!props.open) return null;
  const { result, runState, sent } = run;
  const canApply = result !== null && result.synthesized_parameters?.remediable === true && !applying;
  const margin = marginBeforeText(props.marginBefore);

  const apply = async () => {
    if (result === null) return;
    setApplying(true);
    const applied = await props.onApplyRepair(result.synthesized_parameters, result);
    setApplying(false);
    if (applied) props.onClose();
  };

  return (
    <div className="modal-backdrop">
      <section
        className="synthesis-panel"
        role="dialog"
        aria-modal="true"
        aria-label={t("z3.title")}
        data-testid="envelope-synthesis-panel"
      >
        <header className="synthesis-panel__header">
          <div>
            <h3>{t("z3.title")}</h3>
            <span className="badge">Z3 v5.1.0.0 · {t("z3.rationalReplay")}</span>
            <DemoModeBadge />
            <p className="gsn-mono">
              {t("z3.targetNode")}: {nodeId} · {t("z3.boundedCheck")}
            </p>
          </div>
          <StatusPill state={runState} error={run.error} />
          <button
            type="button"
            className="icon-btn"
            title={t("z3.close")}
            aria-label={t("z3.close")}
            onClick={props.onClose}
            data-testid="synthesis-close"
          >
            <X size={16} aria-hidden />
          </button>
        </header>

        {fixture && (
          <p className="synthesis-panel__fixture">
            <strong>{t("z3.syntheticFixture")}</strong> {t("z3.fixtureExplanation")}{" "}
            <code>trusted=false</code> {t("z3.fixtureBoundary")}
          </p>
        )}

        <div className="synthesis-panel__inputs gsn-mono" data-testid="synthesis-inputs">
          <span>v0 {fixed(sent?.v0_kph, 3)} km/h</span>
          <span>d_obs {fixed(sent?.obstacle_distance_m, 3)} m</span>
          <span>t_can {fixed(sent?.can_latency_ms, 1)} ms</span>
          <span>t_sensor {fixed(sent?.sensor_latency_ms, 1)} ms</span>
          <span>μ {fixed(sent?.friction_mu, 2)}</span>
          <span className="synthesis-panel__margin">
            {t(fixture ? "z3.separateRuleInput" : "z3.precheckMargin")}:{" "}
            <span
              className={props.marginBefore !== null && props.marginBefore < 1.5 ? "text-alert" : undefined}
            >
              {margin ?? t("z3.notAvailable")}
            </span>
          </span>
        </div>

        <div className="synthesis-panel__console" data-testid="synthesis-log">
          <div className="log-line log-line--system">{t("z3.sessionTitle")}</div>
          {runState === "solving" && run.logs.length === 0 && (
            <div className="log-line">
              <Loader2 size={12} className="spin" aria-hidden /> {t("z3.runningChecker")}
            </div>
          )}
          {run.logs.map((line, index) => (
            <div
              key={index}
              className={`log-line log-line--${logLineStyle(line)}`}
              data-style={logLineStyle(line)}
            >
              <span className="log-line__number">{index + 1}</span> {line}
            </div>
          ))}
          <div ref={consoleEnd} />
        </div>

        {result !== null && <CandidateBadges result={result} />}

        <footer className="synthesis-panel__footer">
          <span>
            {t("z3.footerBefore")} <code>trusted=false</code> {t("z3.footerAfter")}
          </span>
          <button
            type="button"
            className="tool-btn"
            onClick={run.rerun}
            disabled={runState === "solving"}
            data-testid="synthesis-rerun"
          >
            <RefreshCw size={14} className={runState === "solving" ? "spin" : undefined} aria-hidden />
            {t("z3.resynthesize")}
          </button>
          <button
            type="button"
            className="tool-btn tool-btn--primary"
            disabled={!canApply}
            onClick={() => void apply()}
            data-testid="synthesis-apply"
          >
            {t("z3.applyRepair")}
          </button>
        </footer>
      </section>
    </div>
  );
}

function StatusPill(props: { state: string; error: string | null }) {
  const { t } = useI18n();
  switch (props.state) {
    case "solving":
      return (
        <span className="status-pill" data-testid="synthesis-status">
          <Loader2 size={12} className="spin" aria-hidden /> {t("z3.solving")}
        </span>
      );
    case "sat":
      return (
        <span className="status-pill status-pill--ok" data-testid="synthesis-status">
          {t("z3.candidateAccepted")}
        </span>
      );
    case "unsat":
      return (
        <span className="status-pill status-pill--alert" data-testid="synthesis-status">
          {t("z3.unrepairable")}
        </span>
      );
    case "error":
      return (
        <span
          className="status-pill status-pill--alert"
          title={props.error ?? undefined}
          data-testid="synthesis-status"
        >
          {t("z3.solverError")}
        </span>
      );
    default:
      return null;
  }
}
