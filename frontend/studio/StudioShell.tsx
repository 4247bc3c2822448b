// The assurance studio's top-level view: header rows, notifications, outline rail, canvas,
// inspector frame and console, with the hub and ingest panel on top.
import { useCallback, useMemo, useState } from "react";
import { SlidersHorizontal } from "lucide-react";
import { STUDIO_I18N, useI18n } from "../i18n";
import { OPENPILOT_AEB_TEMPLATE, type LayoutNode } from "../model";
import { FaultDock } from "./faultDock/FaultDock";
import { GuardRuntimePanel } from "./guard/GuardRuntimePanel";
import { AutowareFaultBanner, BreachBanner, CheckedOverlayBadge } from "./scenario/ScenarioBanners";
import { scenarioKinematics } from "./scenario/scenarioState";
import {
  autowareTarget,
  isAutowareFaultActive,
  isBreachActive,
  isOpenPilotActive,
} from "./scenario/statusRules";
import { AnalysisBar } from "./analysis/AnalysisBar";
import { AuditReport } from "./auditReport/AuditReport";
import { ComplianceMatrix } from "./matrix/ComplianceMatrix";
import { DiffBar } from "./timeMachine/DiffBar";
import { EnvelopeSynthesisPanel } from "./synthesis/EnvelopeSynthesisPanel";
import { ContractStudio } from "./contracts/ContractStudio";
import { PlannerWorkbench } from "./planner/PlannerWorkbench";
import { BottomConsole } from "./console/BottomConsole";
import { EmptyCanvas } from "./canvas/EmptyCanvas";
import { GsnCanvas } from "./canvas/GsnCanvas";
import { shortcutRows } from "./commands/registry";
import { canIngest } from "./commands/toggleIngest";
import { toggleTools } from "./commands/toggleTools";
import { canWrite } from "./persona/roleGate";
import { HeaderBar } from "./header/HeaderBar";
import { ToolsRow } from "./header/ToolsRow";
import { ProjectHub } from "./hub/ProjectHub";
import { JsonIngestPanel } from "./ingest/JsonIngestPanel";
import { ReqifWorkbench } from "../workbenches/reqif/ReqifWorkbench";
import { OutlineRail } from "./outline/OutlineRail";
import { InspectorFrame } from "./shell/InspectorFrame";
import { StudioNodeInspector } from "./inspector/StudioNodeInspector";
import { ShortcutsSheet } from "./shell/ShortcutsSheet";
import { useStudioController } from "./shell/useStudioController";
import { NotificationStrip } from "./toasts/NotificationStrip";
import { PHASE2_GRAPH_ID, type Phase2DisplayMode } from "./canvas/nodePipeline";
import { traceConsolePanes } from "./traces/traceConsolePanes";
import "./traces/traces.css";
import "./studio.css";
import "./scenario/scenario.css";

export interface StudioShellProps {
  /** Switch to the older demo viewer; the desktop window does not offer it. */
  onSwitchToDemoView?: () => void;
}

export function StudioShell(props: StudioShellProps) {
  const studio = useStudioController({ onSwitchToDemoView: props.onSwitchToDemoView });
  const { t, locale } = useI18n();
  const { data, actions, canvas, view, commandState, runCommand } = studio;
  // A state, not a ref: the bar must draw into the slot in the render after the row appears.
  const [utilities, setUtilities] = useState<HTMLDivElement | null>(null);
  const project = data.currentProject;
  const graph = data.currentSnapshot?.graph ?? null;

  const onNodeClick = useCallback((node: LayoutNode) => actions.selectFromCanvas(node.id), [actions]);
  const { pushToast } = studio;
  const onExportNotification = useCallback(
    (kind: "success" | "error", message: string) => pushToast(kind, message, t("studio.canvasExport")),
    [pushToast, t],
  );
  const closeHub = useCallback(() => actions.setProjectHubOpen(false), [actions]);
  const { setView } = studio;
  const closeShortcuts = useCallback(() => setView({ shortcutsOpen: false }), [setView]);
  const faults = data.faults;
  const kinematics = useMemo(() => scenarioKinematics(faults), [faults]);
  const openPilot = isOpenPilotActive(graph);
  const breachActive = isBreachActive(graph, faults);
  const autowareFaultActive = isAutowareFaultActive(faults);
  const openSynthesis = useCallback(() => setView({ synthesisOpen: true }), [setView]);
  const goals = useMemo(() => graph?.nodes.filter((n) => n.kind === "goal") ?? [], [graph]);
  const solutions = useMemo(() => graph?.nodes.filter((n) => n.kind === "solution") ?? [], [graph]);
  const timeMachine = studio.timeMachine;
  const closeReqif = useCallback(() => setView({ reqifOpen: false }), [setView]);
  const tracePanes = traceConsolePanes(studio, graph?.graph_id);

  return (
    <div className="studio" data-testid="studio-shell">
      <header className="studio-header">
        <HeaderBar
          project={project}
          snapshot={data.currentSnapshot}
          commandState={commandState}
          onRun={runCommand}
        />
        <div className="studio-header__row studio-header__row--analysis">
          <AnalysisBar
            snapshot={data.currentSnapshot}
            runs={project?.runs ?? []}
            isRunning={data.analysisRunning}
            activeClaimId={data.activeClaimId}
            goals={goals}
            solutions={solutions}
            autowareTarget={autowareTarget(graph, faults)}
            utilities={view.toolsOpen ? utilities : null}
            onChooseClaim={actions.chooseTargetClaim}
            onScanGaps={actions.scanGaps}
            onSimulate={actions.simulateChange}
            onExportAudit={actions.exportAudit}
            onDownload={actions.downloadRun}
            onAutowareFault={actions.runAutowareFault}
          />
          <Phase2Banner graphId={graph?.graph_id} mode={studio.phase2Mode} />
          {openPilot && faults.overlayActive && <CheckedOverlayBadge state={faults} />}
          <div className="studio-header__spacer" />
          <button
            type="button"
            className="tool-btn"
            aria-pressed={toggleTools.active?.(commandState)}
            onClick={() => runCommand(toggleTools.id)}
            data-testid={toggleTools.testId}
          >
            <SlidersHorizontal size={14} aria-hidden />
            {STUDIO_I18N[locale].header.tools}
          </button>
        </div>
        {view.toolsOpen && (
          <ToolsRow
            utilitiesRef={setUtilities}
            commandState={commandState}
            onRun={runCommand}
            onPersona={actions.changePersona}
          />
        )}
      </header>

      {view.diffMode && (
        <DiffBar
          entries={timeMachine.entries}
          baseId={timeMachine.baseId}
          targetId={timeMachine.targetId}
          result={timeMachine.result}
          diffOnly={view.diffOnly}
          onChooseBase={(id) => setView({ diffBaseId: id })}
          onChooseTarget={(id) => setView({ diffTargetId: id })}
          onToggleDiffOnly={() => setView({ diffOnly: !view.diffOnly })}
          onClose={() => setView({ diffMode: false })}
        />
      )}

      {view.ingestOpen && project !== null && canIngest(commandState) && (
        <JsonIngestPanel
          expectedRevision={project.revision}
          isUploading={data.snapshotUploading}
          onCommit={actions.uploadSnapshot}
          onClose={() => setView({ ingestOpen: false })}
        />
      )}

      <ReqifWorkbench
        open={view.reqifOpen && canWrite(data.currentUser)}
        onClose={closeReqif}
        onCommit={actions.commitReqifNodes}
        graphNodes={graph?.nodes ?? []}
      />

      <div className="studio-body">
        <NotificationStrip toasts={studio.toasts} onDismiss={studio.dismissToast} />
        {breachActive && (
          <BreachBanner
            state={faults}
            kinematics={kinematics}
            onEditParameters={() => setView({ faultDockOpen: true })}
            onSynthesize={openSynthesis}
          />
        )}
        {autowareFaultActive && faults.autowareFault !== null && (
          <AutowareFaultBanner fault={faults.autowareFault} onSynthesize={openSynthesis} />
        )}

        {view.viewMode === "matrix" ? (
          <ComplianceMatrix
            graph={graph}
            gapNodeIds={data.gapNodeIds}
            overrides={studio.overrides}
            checkedOverlayActive={faults.overlayActive}
            onInspect={actions.inspectOnCanvas}
            onOpenAuditReport={() => setView({ auditReportOpen: true })}
          />
        ) : (
          <main className="studio-workbench" data-testid="studio-workbench">
            <div className="studio-workbench__top">
              <OutlineRail
                graph={graph}
                canvasNodes={canvas.nodes}
                selectedNodeId={studio.selectedNodeId}
                onPick={actions.selectFromOutline}
              />
              <div className="studio-center" data-testid="studio-center-viewport">
                <GsnCanvas
                  nodes={canvas.nodes}
                  edges={canvas.edges}
                  graphId={graph?.graph_id ?? "gsn-graph"}
                  selectedNodeId={studio.selectedNodeId}
                  outlineFocusId={studio.outlineFocusId}
                  onNodesChange={canvas.onNodesChange}
                  onEdgesChange={canvas.onEdgesChange}
                  onNodeClick={onNodeClick}
                  onPaneClick={actions.clearSelection}
                  onSelectNodeId={actions.selectFromCanvas}
                  emptyState={<EmptyCanvas commandState={commandState} onRun={runCommand} />}
                  onExportNotification={onExportNotification}
                  hasSnapshot={data.currentSnapshot !== null}
                  tidyLayout={studio.tidyLayout.on}
                  onTidyLayoutChange={studio.tidyLayout.set}
                />
              </div>
              <InspectorFrame
                open={studio.inspectorOpen}
                onToggle={() => studio.setInspectorOpen(!studio.inspectorOpen)}
              >
                {studio.selectedNodeId !== null ? <StudioNodeInspector studio={studio} /> : undefined}
              </InspectorFrame>
            </div>
            <BottomConsole
              telemetry={tracePanes?.telemetry}
              controls={
                tracePanes?.controls ?? (
                  <FaultDock
                    isOpen={view.faultDockOpen}
                    onToggleOpen={() => setView({ faultDockOpen: !view.faultDockOpen })}
                    params={faults.faultParams}
                    onChangeParams={actions.changeFaultParams}
                    onResetParams={actions.resetFaultParams}
                    kinematics={kinematics}
                    isRepaired={faults.overlayActive}
                    isOpenPilotActive={openPilot}
                    onLoadOpenPilotTemplate={() => void actions.loadTemplate(OPENPILOT_AEB_TEMPLATE)}
                    onOpenFormalTerminal={openSynthesis}
                    synthesizedParams={faults.synthesizedParams}
                    guardPanel={
                      <GuardRuntimePanel
                        active={openPilot}
                        frictionMu={faults.faultParams.roadFrictionMu}
                        sensorDelayMs={faults.faultParams.canLatencyMs}
                      />
                    }
                  />
                )
              }
            />
          </main>
        )}
      </div>

      <ProjectHub
        open={data.projectHubOpen}
        projects={data.projects}
        currentProjectId={project?.project.project_id ?? null}
        isLoading={data.projectsLoading}
        canWrite={canWrite(data.currentUser)}
        onClose={closeHub}
        onCreateProject={actions.createProject}
        onLoadTemplate={actions.loadTemplate}
        onSelectProject={actions.loadProject}
      />
      {view.synthesisOpen && (
        <EnvelopeSynthesisPanel
          open
          projectId={project?.project.project_id ?? null}
          faultParams={faults.faultParams}
          nodeId={studio.selectedNodeId ?? undefined}
          marginBefore={
            autowareFaultActive && faults.autowareFault !== null
              ? faults.autowareFault.value
              : kinematics.stoppingMarginM
          }
          useAutowareFixture={autowareFaultActive}
          onClose={() => setView({ synthesisOpen: false })}
          onApplyRepair={actions.applyRepair}
        />
      )}
      <AuditReport
        open={view.auditReportOpen}
        project={project}
        graph={graph}
        repairOverlayActive={faults.overlayActive}
        stoppingMarginM={kinematics.stoppingMarginM}
        onClose={() => setView({ auditReportOpen: false })}
      />
      <PlannerWorkbench
        open={view.autowareOpen}
        onClose={() => setView({ autowareOpen: false })}
        onInjectFault={(fault) => {
          actions.injectAutowareFault(fault);
          setView({ autowareOpen: false });
        }}
        activeFaultKey={faults.autowareFault?.paramKey ?? null}
      />
      <ContractStudio
        open={view.contractOpen}
        projectId={project?.project.project_id ?? null}
        onClose={() => setView({ contractOpen: false })}
        onApply={actions.applyContractResult}
      />
      {view.shortcutsOpen && (
        <ShortcutsSheet
          rows={shortcutRows(commandState)}
          searchAvailable={canvas.nodes.length > 0}
          onClose={closeShortcuts}
        />
      )}
    </div>
  );
}

/** On the phase-2 reference graph: the sampled Simplex decision as a banner. */
function Phase2Banner(props: { graphId: string | undefined; mode: Phase2DisplayMode }) {
  const { locale } = useI18n();
  if (props.graphId !== PHASE2_GRAPH_ID) return null;
  const texts = STUDIO_I18N[locale].fault_dock;
  if (props.mode === "sto") {
    return (
      <div className="phase2-banner phase2-banner--sto" role="alert" data-testid="studio-phase2-banner">
        {texts.sto_banner}
      </div>
    );
  }
  if (props.mode === "fallback") {
    return (
      <div className="phase2-banner phase2-banner--fallback" data-testid="studio-phase2-banner">
        {texts.fallback_banner}
      </div>
    );
  }
  return null;
}
