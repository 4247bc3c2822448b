// Runs the node pipeline whenever its inputs change and keeps the canvas's own edits (drag,
// selection) on top of the result until the next run.
import { useCallback, useMemo, useState } from "react";
import type { Edge, EdgeChangeset, NodeChangeset } from "@xyflow/react";
import type { SnapshotRecord } from "../../engine";
import { computeGsnLayout, type ContractEdgeOverlay, type LayoutEdge, type LayoutNode } from "../../model";
import { withCardGeometry } from "../canvas/cardGeometry";
import type { GsnCardNode } from "../canvas/GsnNodeCard";
import { markStartup } from "./startupMarks";
import { applyNodePipeline, type PipelineDiff, type PipelineScenario } from "../canvas/nodePipeline";

interface Edited<T> {
  base: T[];
  items: T[];
}

export function useCanvasGraph(input: {
  snapshot: SnapshotRecord | null;
  gapNodeIds: ReadonlySet<string>;
  selectedNodeId: string | null;
  onSelect: (id: string) => void;
  scenario: PipelineScenario;
  contractOverlay?: ContractEdgeOverlay;
  diff: PipelineDiff | null;
  tidyLayout?: boolean;
}) {
  const {
    snapshot,
    gapNodeIds,
    selectedNodeId,
    onSelect,
    scenario,
    contractOverlay,
    diff,
    tidyLayout = false,
  } = input;
  const pipeline = useMemo(() => {
    if (snapshot === null) return { nodes: [] as LayoutNode[], edges: [] as LayoutEdge[] };
    const layout = computeGsnLayout(snapshot.graph, gapNodeIds, onSelect, selectedNodeId, contractOverlay, {
      tidy: tidyLayout,
    });
    const finished = applyNodePipeline(
      layout,
      snapshot.graph?.graph_id ?? "gsn-graph",
      gapNodeIds,
      scenario,
      diff,
    );
    markStartup("graph-laid-out");
    return { nodes: withCardGeometry(finished.nodes), edges: finished.edges };
  }, [snapshot, gapNodeIds, onSelect, selectedNodeId, scenario, contractOverlay, diff, tidyLayout]);

  const [editedNodes, setEditedNodes] = useState<Edited<LayoutNode>>({ base: [], items: [] });
  const [editedEdges, setEditedEdges] = useState<Edited<LayoutEdge>>({ base: [], items: [] });
  const nodes = editedNodes.base === pipeline.nodes ? editedNodes.items : pipeline.nodes;
  const edges = editedEdges.base === pipeline.edges ? editedEdges.items : pipeline.edges;

  const onNodesChange = useCallback(
    (changes: NodeChangeset<GsnCardNode>) =>
      setEditedNodes((previous) => {
        const current = previous.base === pipeline.nodes ? previous.items : pipeline.nodes;
        const items = changes.applyTo(current as unknown as GsnCardNode[]) as unknown as LayoutNode[];
        return { base: pipeline.nodes, items };
      }),
    [pipeline.nodes],
  );
  const onEdgesChange = useCallback(
    (changes: EdgeChangeset<Edge>) =>
      setEditedEdges((previous) => {
        const current = previous.base === pipeline.edges ? previous.items : pipeline.edges;
        const items = changes.applyTo(current as unknown as Edge[]) as unknown as LayoutEdge[];
        return { base: pipeline.edges, items };
      }),
    [pipeline.edges],
  );

  return { nodes, edges, onNodesChange, onEdgesChange };
}
