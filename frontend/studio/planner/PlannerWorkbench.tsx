// The planner configuration workbench ("Autoware Bridge"): planner parameters against demo rules
// evaluated by the engine, the ROS 2 parameter file, and the C++ scanner's evidence proposals.
// It stays mounted while closed so its tab, parameters, scan and code survive.
import type { AutowareCppScanProposal } from "../../engine/records/autoware";
import { useI18n } from "../../i18n";
import type { AutowareFault } from "../scenario/scenarioState";
import { ParametersTab } from "./ParametersTab";
import {
  firstViolation,
  PACKAGE_NAME,
  PACKAGE_URL,
  scannedFault,
  violationFault,
  YAML_FILE_NAME,
} from "./plannerParams";
import { WorkbenchDialog } from "../shell/WorkbenchDialog";
import { ScannerTab } from "./ScannerTab";
import { PLANNER_OPS, usePlannerWorkbench, type PlannerOps, type PlannerTab } from "./usePlannerWorkbench";
import "./planner.css";

export interface PlannerWorkbenchProps {
  open: boolean;
  onClose: () => void;
  /** Hands a fault to the studio, which also closes the workbench. */
  onInjectFault: (fault: AutowareFault) => void;
  activeFaultKey: string | null;
  ops?: PlannerOps;
}

const TABS: ReadonlyArray<{ id: PlannerTab; key: string }> = [
  { id: "params", key: "autoware.parametersTab" },
  { id: "yaml", key: "autoware.yamlTab" },
  { id: "cpp_scanner", key: "autoware.scannerTab" },
];

export function PlannerWorkbench(props: PlannerWorkbenchProps) {
  const { t, locale } = useI18n();
  const state = usePlannerWorkbench({
    open: props.open,
    locale,
    ops: props.ops ?? PLANNER_OPS,
    t,
    onInjectFault: props.onInjectFault,
  });
  if (!props.open) return null;
  const violation = firstViolation(state.evaluation);
  const simulateViolation = () => {
    if (violation !== null) props.onInjectFault(violationFault(violation));
  };
  const simulateProposal = (proposal: AutowareCppScanProposal) => {
    const reason = t("autoware.scannerFaultReason", {
      variable: proposal.variable.name,
      evidence: proposal.suggested_evidence_id,
    });
    props.onInjectFault(scannedFault(proposal, reason));
    props.onClose();
  };

  return (
    <WorkbenchDialog
      className="planner-workbench"
      label={t("autoware.title")}
      testId="autoware-workbench"
      heading={
        <>
          {t("autoware.title")} <span className="badge">ROS 2 Humble / Iron</span>
        </>
      }
      guide={
        <>
          {t("autoware.package")}: <code>{PACKAGE_NAME}</code> •{" "}
          <a href={PACKAGE_URL} target="_blank" rel="noreferrer noopener">
            autowarefoundation/autoware.universe
          </a>
        </>
      }
      closeLabel={t("autoware.closeModal")}
      closeTestId="autoware-close"
      onClose={props.onClose}
    >
      <div className="planner-showcase">
        <strong>{t("autoware.showcaseTitle")}</strong> {t("autoware.showcaseBody")} ({t("autoware.scope")}:{" "}
        <code>autoware_parameter_showcase_only</code>, {t("autoware.trusted")}: <code>false</code>)
      </div>
      <nav className="planner-tabs" role="tablist">
        {TABS.map((tab) => (
          <button
            key={tab.id}
            type="button"
            role="tab"
            aria-selected={state.tab === tab.id}
            onClick={() => state.chooseTab(tab.id)}
            data-testid={`autoware-tab-${tab.id}`}
          >
            {t(tab.key)}
          </button>
        ))}
      </nav>
      <div className="planner-workbench__body">
        {state.error !== null && (
          <div className="planner-error" role="alert" data-testid="autoware-error">
            {state.error}
          </div>
        )}
        {state.tab === "params" && (
          <ParametersTab
            params={state.params}
            evaluation={state.evaluation}
            violation={violation}
            activeFaultKey={props.activeFaultKey}
            onChange={state.changeParam}
            onSimulate={simulateViolation}
          />
        )}
        {state.tab === "yaml" && (
          <div className="planner-tab">
            <p>
              {t("autoware.realFile")} <code>{YAML_FILE_NAME}</code>
            </p>
            <pre className="planner-yaml" data-testid="autoware-yaml">
              {state.config?.yaml_text ?? t("autoware.loadingConfig")}
            </pre>
          </div>
        )}
        {state.tab === "cpp_scanner" && <ScannerTab state={state} onSimulate={simulateProposal} />}
      </div>
      <footer className="planner-workbench__footer">
        <button type="button" className="tool-btn" onClick={state.reset} data-testid="autoware-reset">
          {t("autoware.resetNominal")}
        </button>
        {violation !== null ? (
          <button
            type="button"
            className="tool-btn tool-btn--danger"
            onClick={simulateViolation}
            data-testid="autoware-footer-simulate"
          >
            {t("autoware.simulateFaultOn", { key: violation.key })}
          </button>
        ) : (
          <span className="planner-ok" data-testid="autoware-all-within">
            {t("autoware.allWithinDemoRule")}
          </span>
        )}
        <button type="button" className="tool-btn" onClick={props.onClose}>
          {t("common.close")}
        </button>
      </footer>
    </WorkbenchDialog>
  );
}
