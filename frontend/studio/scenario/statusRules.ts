// Which nodes a scenario marks PROVEN or UNPROVEN, for the canvas pipeline, the compliance
// matrix and the inspector. Plain functions of the graph, the gap set and the scenario.
import { AUTOWARE_SCENARIO, PHASE2_SCENARIO, STOPPING_MARGIN_SCENARIO, type GsnNode } from "../../model";
import type { Phase2DisplayMode, PipelineScenario } from "../canvas/nodePipeline";
import { scenarioKinematics, type FaultScenario } from "./scenarioState";

type GraphLike = { graph_id: string; nodes: readonly GsnNode[] } | null | undefined;

const BREACH_SET: readonly string[] = STOPPING_MARGIN_SCENARIO.breachNodeIds;
const BASELINE_SET: readonly string[] = AUTOWARE_SCENARIO.baselineNodeIds;

export function isOpenPilotActive(graph: GraphLike): boolean {
  return graph?.nodes.some((n) => n.id === STOPPING_MARGIN_SCENARIO.rootClaimId) ?? false;
}

export function isBreachActive(graph: GraphLike, state: FaultScenario): boolean {
  return isOpenPilotActive(graph) && scenarioKinematics(state).isBreached && !state.overlayActive;
}

export function isAutowareFaultActive(state: FaultScenario): boolean {
  return state.autowareFault !== null && !state.overlayActive;
}

export function isBaselineShown(graph: GraphLike, state: FaultScenario): boolean {
  return graph?.graph_id === AUTOWARE_SCENARIO.graphId && state.autowareBaselineConfirmed && state.autowareFault === null;
}

function autowareFaultSet(state: FaultScenario): string[] {
  return state.autowareFault === null ? [] : [state.autowareFault.evidenceNodeId, ...AUTOWARE_SCENARIO.faultClaimIds];
}

function declaredStatus(graph: GraphLike, id: string): string | undefined {
  return graph?.nodes.find((n) => n.id === id)?.uncertain_value?.proof_status;
}

/** What the canvas pipeline reads. */
export function pipelineScenarioOf(state: FaultScenario, phase2DisplayMode: Phase2DisplayMode): PipelineScenario {
  return {
    phase2DisplayMode,
    autowareBaselinePassed: state.autowareBaselineConfirmed,
    autowareFaultNodeId: state.autowareFault?.evidenceNodeId ?? null,
    stoppingBreach: scenarioKinematics(state).isBreached,
    repairOverlayActive: state.overlayActive,
  };
}

/** Status overrides of the compliance matrix; later rules overwrite earlier ones. */
export function activeOverrides(graph: GraphLike, gapNodeIds: ReadonlySet<string>, state: FaultScenario): Map<string, string> {
  const overrides = new Map<string, string>();
  if (isBaselineShown(graph, state)) {
    for (const id of BASELINE_SET) {
      const declared = declaredStatus(graph, id);
      if (!gapNodeIds.has(id) && (declared === undefined || declared === "PROVEN")) overrides.set(id, "PROVEN");
    }
  }
  if (isBreachActive(graph, state)) BREACH_SET.forEach((id) => overrides.set(id, "UNPROVEN"));
  if (isAutowareFaultActive(state)) autowareFaultSet(state).forEach((id) => overrides.set(id, "UNPROVEN"));
  return overrides;
}

/** The inspector's status of one node; the first rule that matches wins. */
export function inspectorStatus(nodeId: string, graph: GraphLike, gapNodeIds: ReadonlySet<string>, state: FaultScenario): string {
  if (graph?.graph_id === PHASE2_SCENARIO.graphId) return "UNPROVEN";
  if (gapNodeIds.has(nodeId)) return "UNPROVEN";
  if (isBreachActive(graph, state) && BREACH_SET.includes(nodeId)) return "UNPROVEN";
  if (isAutowareFaultActive(state) && autowareFaultSet(state).includes(nodeId)) return "UNPROVEN";
  const declared = declaredStatus(graph, nodeId);
  if (
    graph?.graph_id === AUTOWARE_SCENARIO.graphId &&
    state.autowareBaselineConfirmed &&
    BASELINE_SET.includes(nodeId) &&
    (declared === undefined || declared === "PROVEN")
  ) {
    return "PROVEN";
  }
  return declared ?? "UNPROVEN";
}

export interface AutowareTarget {
  paramKey: string;
  evidenceNodeId: string;
}

/** What the analysis bar's fault button evaluates: the active fault, else the Autoware default. */
export function autowareTarget(graph: GraphLike, state: FaultScenario): AutowareTarget | null {
  if (state.autowareFault !== null) return { paramKey: state.autowareFault.paramKey, evidenceNodeId: state.autowareFault.evidenceNodeId };
  if (graph?.graph_id === AUTOWARE_SCENARIO.graphId) return { paramKey: "max_longitudinal_margin", evidenceNodeId: "Sn-DECEL-LIMIT" };
  return null;
}
