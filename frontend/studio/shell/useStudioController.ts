// The studio shell's whole state and the callbacks it hands to its views.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import {
  createProject,
  formatApiError,
  getProject,
  importSnapshot,
  isBuildSwitchOn,
  isDesktop,
  listProjects,
  setActiveRbacUser,
  evaluateAutowareConfig,
  runAnalysis,
  fetchArtifactJson,
  downloadArtifactBlob,
  getPhase2Client,
  type Phase2Params,
  type RunRecord,
} from "../../engine";
import {
  downloadRunArtifact,
  runAuditExport,
  runGapScan,
  runSimulation,
  type AnalysisOps,
} from "../analysis/analysisRuns";
import type { SimulationForm } from "../analysis/analysisRequests";
import { useTimeMachine } from "../timeMachine/useTimeMachine";
import type { EnvelopeResult } from "../../engine/records/formal";
import {
  applyContractResult,
  applyRepair,
  changeFaultParams,
  checkAutowareBaseline,
  injectAutowareFault,
  isAutowareGraph,
  resetFaultParams,
  runAutowareFault,
} from "../scenario/scenarioActions";
import type { AutowareFault, SynthesizedParams } from "../scenario/scenarioState";
import type { FaultParams } from "../scenario/stoppingMargin";
import { activeOverrides, pipelineScenarioOf } from "../scenario/statusRules";
import { changePhase2Params, phase2Subscription, runPhase2Action } from "../scenario/phase2Actions";
import { phase2DisplayMode } from "../scenario/phase2Run";
import type { ServoParams } from "../traces/servoParams";
import { useI18n } from "../../i18n";
import type { GsnEdge, GsnGraph, GsnNode, ProjectTemplate } from "../../model";
import type { Persona } from "../persona/personas";
import { useToasts } from "../toasts/useToasts";
import {
  changePersona,
  commitReqifNodes,
  exportSnapshotReqif,
  createProjectAction,
  loadProject,
  loadTemplateAction,
  refreshProjects,
  uploadSnapshotAction,
} from "./projectActions";
import { runStartup } from "./startup";
import { INITIAL_STUDIO_DATA, type StudioData, type StudioOps, type StudioPort } from "./studioData";
import { useCanvasGraph } from "./useCanvasGraph";
import { useTidyLayout } from "../canvas/tidyLayoutSetting";
import { keptSelection } from "./selection";
import {
  INITIAL_VIEW_STATE,
  type CommandPort,
  type CommandState,
  type StudioViewState,
} from "../commands/command";
import { useStudioCommands } from "../commands/useStudioCommands";

const ENGINE_OPS: StudioOps = {
  isDesktop,
  isCloudPlayground: () => isBuildSwitchOn("CLOUD_PLAYGROUND"),
  listProjects,
  getProject,
  createProject,
  importSnapshot,
  setActiveRbacUser,
  formatApiError,
  evaluateAutowareConfig,
};

const ANALYSIS_OPS: AnalysisOps = { runAnalysis, fetchArtifactJson, downloadArtifactBlob };

export function useStudioController(options: { onSwitchToDemoView?: () => void } = {}) {
  const { t } = useI18n();
  const { toasts, pushToast, dismiss } = useToasts();
  const [data, setData] = useState<StudioData>(INITIAL_STUDIO_DATA);
  const dataRef = useRef(data);
  const alive = useRef(true);
  const tRef = useRef(t);
  tRef.current = t;

  const [selectedNodeId, setSelectedNodeId] = useState<string | null>(null);
  const [outlineFocusId, setOutlineFocusId] = useState<string | null>(null);
  const [inspectorOpen, setInspectorOpen] = useState(true);
  const [view, setViewState] = useState<StudioViewState>(INITIAL_VIEW_STATE);
  const setView = useCallback(
    (patch: Partial<StudioViewState>) => setViewState((current) => ({ ...current, ...patch })),
    [],
  );

  // A new graph drops a selection it does not hold, before anything is drawn with it.
  const [selectionGraph, setSelectionGraph] = useState(data.currentSnapshot?.graph);
  if (selectionGraph !== data.currentSnapshot?.graph) {
    const graph = data.currentSnapshot?.graph;
    setSelectionGraph(graph);
    if (keptSelection(selectedNodeId, graph) !== selectedNodeId) setSelectedNodeId(null);
    if (keptSelection(outlineFocusId, graph) !== outlineFocusId) setOutlineFocusId(null);
  }

  // Late answers after the studio went away change nothing.
  const port = useMemo<StudioPort>(
    () => ({
      ops: ENGINE_OPS,
      get: () => dataRef.current,
      update: (patch) => {
        if (!alive.current) return;
        // The ref is the source of truth so an algorithm reads its own writes at once.
        const current = dataRef.current;
        const next = { ...current, ...(typeof patch === "function" ? patch(current) : patch) };
        dataRef.current = next;
        setData(next);
      },
      toast: (type, message, title) => {
        if (alive.current) pushToast(type, message, title);
      },
      t: (key, params) => tRef.current(key, params),
    }),
    [pushToast],
  );

  const startup = useRef<{ promise: Promise<void> | null; done: boolean }>({ promise: null, done: false });
  // Before the first paint of the shell rather than after it: the engine answers while the
  // page paints, instead of the paint delaying the first request.
  useLayoutEffect(() => {
    alive.current = true;
    const guard = startup.current;
    if (!guard.done && guard.promise === null) {
      guard.promise = runStartup(port, () => alive.current).finally(() => {
        guard.done = true;
      });
    }
    return () => {
      alive.current = false;
    };
  }, [port]);

  const phase2Mode = phase2DisplayMode(data.phase2);
  const pipelineScenario = useMemo(
    () => pipelineScenarioOf(data.faults, phase2Mode),
    [data.faults, phase2Mode],
  );
  // Live frames exist only in the hosted playground build, never inside the desktop host.
  const phase2Subscribe = useMemo(
    () =>
      !ENGINE_OPS.isDesktop() && ENGINE_OPS.isCloudPlayground()
        ? phase2Subscription(port, getPhase2Client())
        : undefined,
    [port],
  );

  // Each loaded Autoware snapshot gets its baseline checked once.
  const projectId = data.currentProject?.project.project_id ?? null;
  const graphId = data.currentSnapshot?.graph?.graph_id;
  useEffect(() => {
    if (projectId !== null && isAutowareGraph(graphId)) void checkAutowareBaseline(port);
  }, [projectId, graphId, port]);

  const timeMachine = useTimeMachine({
    on: view.diffMode,
    snapshot: data.currentSnapshot,
    snapshots: data.currentProject?.snapshots,
    chosenBase: view.diffBaseId,
    chosenTarget: view.diffTargetId,
    changedOnly: view.diffOnly,
    t,
  });
  const overrides = useMemo(
    () => activeOverrides(data.currentSnapshot?.graph, data.gapNodeIds, data.faults),
    [data.currentSnapshot, data.gapNodeIds, data.faults],
  );

  const tidyLayout = useTidyLayout(data.currentProject?.project.project_id ?? null);
  const canvas = useCanvasGraph({
    tidyLayout: tidyLayout.on,
    snapshot: data.currentSnapshot,
    gapNodeIds: data.gapNodeIds,
    selectedNodeId,
    onSelect: setSelectedNodeId,
    scenario: pipelineScenario,
    contractOverlay: data.faults.contractResults,
    diff: timeMachine.pipelineDiff,
  });

  const { onSwitchToDemoView } = options;
  const demoViewOffered = onSwitchToDemoView !== undefined;
  const commandState = useMemo<CommandState>(
    () => ({ data, view, demoViewOffered }),
    [data, view, demoViewOffered],
  );
  const commandPort = useMemo<CommandPort>(
    () => ({
      setView,
      setProjectHubOpen: (open) => port.update({ projectHubOpen: open }),
      switchToDemoView: () => onSwitchToDemoView?.(),
      scanGaps: () => void runGapScan(port, ANALYSIS_OPS),
      exportAudit: (claimId) => void runAuditExport(port, ANALYSIS_OPS, claimId),
      exportReqif: () => void exportSnapshotReqif(port),
    }),
    [setView, port, onSwitchToDemoView],
  );
  const runCommand = useStudioCommands(commandState, commandPort);

  const selectEvidence = useCallback((id: string) => {
    setSelectedNodeId(id);
    setInspectorOpen(true);
  }, []);

  const actions = useMemo(
    () => ({
      loadProject: (id: string) => void loadProject(port, id),
      refreshProjects: () => refreshProjects(port),
      createProject: (title: string, sector: string) => createProjectAction(port, title, sector),
      loadTemplate: (template: ProjectTemplate) => loadTemplateAction(port, template),
      uploadSnapshot: (graph: GsnGraph) => uploadSnapshotAction(port, graph),
      commitReqifNodes: (nodes: GsnNode[], edges: GsnEdge[]) => commitReqifNodes(port, nodes, edges),
      changePersona: (persona: Persona) => changePersona(port, persona),
      setTargetClaim: (id: string) => {
        port.update({ activeClaimId: id });
        pushToast("info", tRef.current("studio.targetSet", { id }));
      },
      simulateEvidence: (id: string) => pushToast("info", tRef.current("studio.faultInitiated", { id })),
      setProjectHubOpen: (open: boolean) => port.update({ projectHubOpen: open }),
      scanGaps: () => void runGapScan(port, ANALYSIS_OPS),
      exportAudit: (claimId: string) => void runAuditExport(port, ANALYSIS_OPS, claimId),
      chooseTargetClaim: (id: string) => port.update({ activeClaimId: id }),
      simulateChange: (form: SimulationForm) => runSimulation(port, ANALYSIS_OPS, form),
      downloadRun: (run: RunRecord) => void downloadRunArtifact(port, ANALYSIS_OPS, run),
      inspectOnCanvas: (id: string) => {
        setSelectedNodeId(id);
        setOutlineFocusId(id);
        setInspectorOpen(true);
        setView({ viewMode: "canvas" });
      },
      selectFromCanvas: (id: string) => {
        setSelectedNodeId(id);
        setOutlineFocusId(null);
        setInspectorOpen(true);
      },
      selectFromOutline: (id: string) => {
        setSelectedNodeId(id);
        setOutlineFocusId(id);
        setInspectorOpen(true);
      },
      changeFaultParams: (patch: Partial<FaultParams>) => changeFaultParams(port, patch),
      resetFaultParams: () => resetFaultParams(port),
      applyRepair: (candidate: SynthesizedParams, result: EnvelopeResult) =>
        applyRepair(port, candidate, result),
      injectAutowareFault: (fault: AutowareFault) => {
        injectAutowareFault(port, fault, selectEvidence);
      },
      runAutowareFault: () => runAutowareFault(port, selectEvidence),
      applyContractResult: (
        status: "compatible" | "mismatch",
        label: string,
        sourceId: string,
        targetId: string,
      ) => applyContractResult(port, status, label, sourceId, targetId),
      runPhase2: () => void runPhase2Action(port, getPhase2Client()),
      changePhase2Params: (params: Phase2Params) => changePhase2Params(port, params),
      changeServoParams: (servo: ServoParams) => port.update({ servo }),
      clearSelection: () => {
        setSelectedNodeId(null);
        setOutlineFocusId(null);
      },
    }),
    [port, pushToast, selectEvidence, setView],
  );

  return {
    t,
    data,
    toasts,
    pushToast,
    dismissToast: dismiss,
    canvas,
    timeMachine,
    overrides,
    phase2Mode,
    phase2Subscribe,
    tidyLayout,
    selectedNodeId,
    outlineFocusId,
    inspectorOpen,
    setInspectorOpen,
    view,
    setView,
    commandState,
    runCommand,
    actions,
  };
}

export type StudioController = ReturnType<typeof useStudioController>;
