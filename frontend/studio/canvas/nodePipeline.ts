// The studio's node pipeline after layout: scenario overrides, invalidation highlighting and
// diff annotations. It starts from the fresh layout every run, so manual drags never survive
// a change of snapshot, selection or scenario. Which graphs and nodes a scenario touches is
// the reference projects' knowledge, read from the templates.
import {
  AUTOWARE_SCENARIO,
  PHASE2_SCENARIO,
  SERVO_PREVIEW_SCENARIO,
  STOPPING_MARGIN_SCENARIO,
  type LayoutEdge,
  type LayoutNode,
} from "../../model";

export const SERVO_PREVIEW_GRAPH_ID: string = SERVO_PREVIEW_SCENARIO.graphId;
export const PHASE2_GRAPH_ID: string = PHASE2_SCENARIO.graphId;
export const AUTOWARE_GRAPH_ID: string = AUTOWARE_SCENARIO.graphId;

export type Phase2DisplayMode = "sto" | "fallback" | "nominal" | null;

export interface PipelineScenario {
  phase2DisplayMode: Phase2DisplayMode;
  /** Baseline check of the Autoware fixture passed. */
  autowareBaselinePassed: boolean;
  /** The evidence node an active Autoware parameter fault points at, or null. */
  autowareFaultNodeId: string | null;
  /** The stopping-margin model reports a breach. */
  stoppingBreach: boolean;
  repairOverlayActive: boolean;
}

export const NOMINAL_SCENARIO: PipelineScenario = {
  phase2DisplayMode: null,
  autowareBaselinePassed: false,
  autowareFaultNodeId: null,
  stoppingBreach: false,
  repairOverlayActive: false,
};

export interface DiffEntry {
  status: string;
  details?: string;
}

export interface PipelineDiff {
  entries: ReadonlyMap<string, DiffEntry>;
  changedOnly: boolean;
}

const STO_SET: readonly string[] = PHASE2_SCENARIO.stoNodeIds;
const STO_MARKED: readonly string[] = PHASE2_SCENARIO.stoMarkedIds;
const FALLBACK_SET: readonly string[] = PHASE2_SCENARIO.fallbackNodeIds;
const BASELINE_SET: readonly string[] = AUTOWARE_SCENARIO.baselineNodeIds;

function withStatus(node: LayoutNode, status: string): LayoutNode {
  return { ...node, data: { ...node.data, status } };
}

function phase2Steps(nodes: LayoutNode[], edges: LayoutEdge[], mode: Phase2DisplayMode) {
  if (mode === "sto") {
    nodes = nodes.map((n) => (STO_SET.includes(n.id) ? withStatus(n, "UNPROVEN") : n));
  }
  nodes = nodes.map((n) => {
    if (mode === "fallback" && n.id === PHASE2_SCENARIO.fallbackMarkedId) return { ...n, data: { ...n.data, phase2Display: "fallback" as const } };
    if (mode === "sto" && STO_MARKED.includes(n.id)) {
      return { ...n, data: { ...n.data, phase2Display: "sto" as const } };
    }
    return n;
  });
  if (mode === "sto" || mode === "fallback") {
    const set = mode === "sto" ? STO_SET : FALLBACK_SET;
    const colour = mode === "sto" ? "#ef4444" : "#f59e0b";
    edges = edges.map((e) =>
      set.includes(e.source) && set.includes(e.target)
        ? { ...e, animated: true, style: { ...e.style, stroke: colour, strokeWidth: 3, filter: `drop-shadow(0 0 6px ${colour})` } }
        : e,
    );
  }
  return { nodes, edges };
}

function invalidatedSet(nodes: LayoutNode[], scenario: PipelineScenario): Set<string> {
  const set = new Set<string>();
  if (scenario.repairOverlayActive) return set;
  if (scenario.stoppingBreach && nodes.some((n) => n.id === STOPPING_MARGIN_SCENARIO.rootClaimId)) {
    STOPPING_MARGIN_SCENARIO.breachNodeIds.forEach((id) => set.add(id));
  }
  if (scenario.autowareFaultNodeId !== null) [scenario.autowareFaultNodeId, ...AUTOWARE_SCENARIO.faultClaimIds].forEach((id) => set.add(id));
  return set;
}

function diffStep(nodes: LayoutNode[], edges: LayoutEdge[], diff: PipelineDiff) {
  const statusOf = (id: string) => diff.entries.get(id)?.status ?? "unchanged";
  nodes = nodes.map((n) => {
    const entry = diff.entries.get(n.id);
    const diffStatus = entry?.status ?? "unchanged";
    const dimmed = diff.changedOnly && diffStatus === "unchanged";
    return {
      ...n,
      data: { ...n.data, diffStatus, diffDetails: entry?.details, isDimmed: diff.changedOnly ? dimmed : n.data.isDimmed },
      style: diff.changedOnly ? { ...n.style, opacity: dimmed ? 0.15 : 1, transition: "opacity 0.2s ease" } : n.style,
    };
  });
  if (diff.changedOnly) {
    edges = edges.map((e) => {
      const changed = statusOf(e.source) !== "unchanged" || statusOf(e.target) !== "unchanged";
      return { ...e, style: { ...e.style, opacity: changed ? 1 : 0.15 } };
    });
  }
  return { nodes, edges };
}

export function applyNodePipeline(
  layout: { nodes: LayoutNode[]; edges: LayoutEdge[] },
  graphId: string,
  gapNodeIds: ReadonlySet<string>,
  scenario: PipelineScenario,
  diff: PipelineDiff | null,
): { nodes: LayoutNode[]; edges: LayoutEdge[] } {
  let { nodes, edges } = layout;

  if (graphId === SERVO_PREVIEW_GRAPH_ID) {
    nodes = nodes.map((n) => (n.data.model.kind !== "context" ? withStatus(n, "UNPROVEN") : n));
  }
  if (graphId === PHASE2_GRAPH_ID) ({ nodes, edges } = phase2Steps(nodes, edges, scenario.phase2DisplayMode));

  if (graphId === AUTOWARE_GRAPH_ID && scenario.autowareBaselinePassed && scenario.autowareFaultNodeId === null) {
    nodes = nodes.map((n) => {
      if (!BASELINE_SET.includes(n.id) || gapNodeIds.has(n.id)) return n;
      const declared = n.data.model.uncertain_value?.proof_status;
      return declared !== undefined && declared !== "PROVEN" ? n : withStatus(n, "PROVEN");
    });
  }

  const invalidated = invalidatedSet(nodes, scenario);
  if (invalidated.size > 0) {
    nodes = nodes.map((n) => (invalidated.has(n.id) ? withStatus(n, "UNPROVEN") : n));
    edges = edges.map((e) =>
      invalidated.has(e.source) || invalidated.has(e.target)
        ? {
            ...e,
            animated: true,
            style: { ...e.style, stroke: "#EF4444", strokeWidth: 3.5, opacity: 1, filter: "drop-shadow(0 0 8px rgba(239,68,68,0.8))" },
          }
        : e,
    );
  }

  if (diff !== null) ({ nodes, edges } = diffStep(nodes, edges, diff));
  return { nodes, edges };
}
