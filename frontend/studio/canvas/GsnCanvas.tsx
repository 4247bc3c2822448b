// The argument drawn as a navigable graph: cards, edges, minimap, zoom controls, the search
// palette and image export. It owns only viewport behaviour; the shell owns the data.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import {
  Background,
  BackgroundVariant,
  Controls,
  Panel,
  ReactFlow,
  ReactFlowProvider,
  useNodesInitialized,
  useReactFlow,
  useReactFlowStoreApi,
  useViewportStore,
  type Edge,
  type EdgeChangeset,
  type Node,
  type NodeChangeset,
} from "@xyflow/react";
import "@xyflow/react/dist/style.css";
import { getStudioVisualStatus, type LayoutEdge, type LayoutNode } from "../../model";
import { SearchPalette } from "../search/SearchPalette";
import { CanvasExportMenu } from "./CanvasExportMenu";
import { TidyLayoutToggle } from "./TidyLayoutToggle";
import { CULLING_THRESHOLD } from "./cardGeometry";
import { minimapColour, MINIMAP_MASK } from "./cardRules";
import { EdgeSketchLayer } from "./EdgeSketchLayer";
import { GsnMiniMap } from "./GsnMiniMap";
import { sketchEdges, type SketchCard, type SketchedEdges } from "./edgeSketch";
import { GsnEdge } from "./GsnEdge";
import { GsnNodeCard, type GsnCardNode } from "./GsnNodeCard";
import { useCanvasReadiness } from "./useCanvasReadiness";
import { markStartup } from "../shell/startupMarks";
import {
  centringViewport,
  FIT_PADDING,
  FRAMING_DELAY_MS,
  framingPlan,
  framingViewport,
  MAX_ZOOM,
  MIN_ZOOM,
  OUTLINE_FOCUS_MS,
  OUTLINE_FOCUS_ZOOM,
  pickFramingAnchor,
  SEARCH_FOCUS_MS,
  SEARCH_FOCUS_ZOOM,
} from "./viewportMath";
import { isZoomedOut } from "./zoomDetail";

// Created once for the canvas's whole life: a new table would remount every card.
const NODE_TYPES = { gsnStudio: GsnNodeCard };
const EDGE_TYPES = { default: GsnEdge };
const FIT_VIEW_OPTIONS = { padding: FIT_PADDING };
const MINIMAP_WIDTH = 168;
const MINIMAP_HEIGHT = 112;

export interface GsnCanvasProps {
  nodes: LayoutNode[];
  edges: LayoutEdge[];
  graphId: string;
  selectedNodeId: string | null;
  outlineFocusId: string | null;
  onNodesChange: (changes: NodeChangeset<GsnCardNode>) => void;
  onEdgesChange: (changes: EdgeChangeset<Edge>) => void;
  onNodeClick: (node: LayoutNode) => void;
  onPaneClick: () => void;
  onSelectNodeId: (id: string) => void;
  /** Drawn over the canvas while there is no argument to show. */
  emptyState: ReactNode;
  onExportNotification: (kind: "success" | "error", message: string) => void;
  hasSnapshot: boolean;
  /** The "Tidy layout" switch; offered only with its callback. */
  tidyLayout?: boolean;
  onTidyLayoutChange?: (on: boolean) => void;
}

export function GsnCanvas(props: GsnCanvasProps) {
  return (
    <ReactFlowProvider>
      <GsnCanvasView {...props} />
    </ReactFlowProvider>
  );
}

function afterFrames(count: number): Promise<void> {
  return new Promise((resolve) => {
    const step = (left: number) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
    step(count);
  });
}

function miniMapColour(node: LayoutNode): string {
  return minimapColour(getStudioVisualStatus(node.data));
}

function GsnCanvasView(props: GsnCanvasProps) {
  const { nodes, edges, graphId, selectedNodeId, hasSnapshot } = props;
  const flow = useReactFlow();
  const stores = useReactFlowStoreApi();
  const rootRef = useRef<HTMLDivElement>(null);
  const latestNodes = useRef(nodes);
  latestNodes.current = nodes;
  const framedGraphId = useRef<string | null>(null);
  const focusSeq = useRef(0);
  const [userMoving, setUserMoving] = useState(false);
  const [focusing, setFocusing] = useState(false);
  // A first framing about to happen counts as movement: the picture is not stable yet.
  const [framingPending, setFramingPending] = useState(false);
  const idsRef = useRef<string[]>([]);
  // Same ids in the same order keep one array, so the readiness selector is not rebuilt.
  const handedIds = useMemo(() => {
    const ids = nodes.map((node) => node.id);
    const previous = idsRef.current;
    if (previous.length === ids.length && previous.every((id, i) => id === ids[i])) return previous;
    idsRef.current = ids;
    return ids;
  }, [nodes]);

  const settled = useCanvasReadiness(handedIds, userMoving || framingPending, focusing);
  // The graph whose whole-graph fit is under way: the canvas is not ready until it has landed.
  const [fitAwaited, setFitAwaited] = useState<string | null>(null);

  const canvasSize = useCallback(() => {
    const { width, height } = stores.viewportStore.getState();
    return width > 0 && height > 0 ? { width, height } : null;
  }, [stores]);

  /** Animated centring; only the latest focus may clear the moving mark. */
  const focusOn = useCallback(
    (nodeId: string, zoom: number, duration: number) => {
      const size = canvasSize();
      const node = latestNodes.current.find((candidate) => candidate.id === nodeId);
      if (size === null || node === undefined) return;
      const seq = ++focusSeq.current;
      setFocusing(true);
      void flow
        .setViewport(centringViewport(node, size.width, size.height, zoom), { duration })
        .finally(() => {
          if (seq === focusSeq.current) setFocusing(false);
        });
    },
    [canvasSize, flow],
  );

  const helpers = useRef({ canvasSize, flow });
  helpers.current = { canvasSize, flow };

  // The selection a graph arrived with (a node it holds, carried over); any later change is a pick.
  const nodeCount = nodes.length;
  const arrival = useRef<{ graphId: string; selection: string | null } | null>(null);
  if (hasSnapshot && nodeCount > 0 && arrival.current?.graphId !== graphId)
    arrival.current = { graphId, selection: selectedNodeId };
  const pickedSinceLoad =
    arrival.current?.graphId === graphId && arrival.current.selection !== selectedNodeId;
  const plan = framingPlan({
    hasSnapshot,
    nodeCount,
    graphId,
    framedGraphId: framedGraphId.current,
    pickedSinceLoad,
  });
  // The framing delay counts from when the canvas was handed these inputs, not from after
  // their cards were rendered: drawing a large argument used to add its own time to the wait.
  const framingInputs = `${hasSnapshot} ${nodeCount} ${graphId} ${selectedNodeId ?? ""}`;
  const inputsSince = useRef({ inputs: "", at: 0 });
  if (inputsSince.current.inputs !== framingInputs)
    inputsSince.current = { inputs: framingInputs, at: performance.now() };

  // First framing of a larger graph; a change of any input before the delay cancels it.
  useEffect(() => {
    if (plan === "settle") framedGraphId.current = graphId;
    if (plan !== "anchor") return undefined;
    setFramingPending(true);
    const waited = performance.now() - inputsSince.current.at;
    const timer = setTimeout(
      () => {
        markStartup("canvas-framed");
        setFramingPending(false);
        const size = helpers.current.canvasSize();
        const anchor = pickFramingAnchor(latestNodes.current);
        if (size === null || anchor === null) return;
        void helpers.current.flow.setViewport(framingViewport(anchor, size.width, size.height), {
          duration: 0,
        });
        framedGraphId.current = graphId;
      },
      Math.max(0, FRAMING_DELAY_MS - waited),
    );
    return () => {
      clearTimeout(timer);
      setFramingPending(false);
    };
  }, [plan, hasSnapshot, selectedNodeId, nodeCount, graphId]);

  // A small graph gets the whole-graph fit once its cards are measured.
  useEffect(() => {
    if (!settled || plan !== "fit") return;
    framedGraphId.current = graphId;
    setFitAwaited(graphId);
    void helpers.current.flow
      .fitView(FIT_VIEW_OPTIONS)
      .finally(() => setFitAwaited((awaited) => (awaited === graphId ? null : awaited)));
  }, [settled, plan, graphId]);
  const ready = settled && plan !== "fit" && fitAwaited === null;
  const measured = useNodesInitialized();
  useEffect(() => {
    if (handedIds.length > 0) markStartup("canvas-nodes-committed");
    if (measured) markStartup("canvas-measured");
    if (ready) markStartup("canvas-ready");
  }, [handedIds, measured, ready]);

  // Only a new outline pick moves the view; helpers are read through a ref so a re-render
  // (which may hand out new helper objects) never starts the flight again.
  const focusOnRef = useRef(focusOn);
  focusOnRef.current = focusOn;
  useEffect(() => {
    if (props.outlineFocusId !== null)
      focusOnRef.current(props.outlineFocusId, OUTLINE_FOCUS_ZOOM, OUTLINE_FOCUS_MS);
  }, [props.outlineFocusId]);

  // Export needs every card in the page, so culling pauses while it draws.
  const [drawAll, setDrawAll] = useState(false);
  const prepareWholeArgument = useCallback(async () => {
    setDrawAll(true);
    await afterFrames(2);
    return { bounds: flow.getNodesBounds(flow.getNodes()), done: () => setDrawAll(false) };
  }, [flow]);

  // Zoomed out, ordinary edges are one sketch layer; an export draws them as the canvas does.
  // Not while a first framing is pending: the fitted view it replaces lasts a moment, and
  // sketching a large argument for it only delayed the settled canvas.
  // Under the open palette the canvas stands still behind a dimmed backdrop: a large argument's
  // edges are then one sketch layer too, so each frame drawn while typing does not carry hundreds
  // of edge elements. Opening and closing the palette redraw the edges; a key never does.
  const [paletteOpen, setPaletteOpen] = useState(false);
  const zoomedOut = useViewportStore(isZoomedOut);
  const coveredLarge = paletteOpen && nodes.length > CULLING_THRESHOLD;
  const sketching = (zoomedOut || coveredLarge) && !drawAll && !framingPending;
  // The sketch of one argument is kept, so reopening the palette or zooming out again reuses it.
  const lastSketch = useRef<{ nodes: LayoutNode[]; edges: LayoutEdge[]; sketch: SketchedEdges } | null>(null);
  const sketch = useMemo(() => {
    if (!sketching) return { drawn: edges, strokes: [] };
    const last = lastSketch.current;
    if (last !== null && last.nodes === nodes && last.edges === edges) return last.sketch;
    const fresh = sketchEdges(nodes as unknown as SketchCard[], edges);
    lastSketch.current = { nodes, edges, sketch: fresh };
    return fresh;
  }, [sketching, nodes, edges]);

  const focusFromSearch = useCallback(
    (node: LayoutNode) => focusOn(node.id, SEARCH_FOCUS_ZOOM, SEARCH_FOCUS_MS),
    [focusOn],
  );
  const { onNodeClick: reportNodeClick } = props;
  const onNodeClick = useCallback(
    (_: unknown, node: Node) => reportNodeClick(node as unknown as LayoutNode),
    [reportNodeClick],
  );
  const showGraph = hasSnapshot && nodes.length > 0;

  return (
    <div
      className="gsn-canvas"
      ref={rootRef}
      data-testid="gsn-canvas"
      data-canvas-ready={ready ? "true" : "false"}
      data-canvas-node-count={nodes.length}
    >
      <ReactFlow
        nodes={nodes as unknown as GsnCardNode[]}
        edges={sketch.drawn as unknown as Edge[]}
        nodeTypes={NODE_TYPES}
        edgeTypes={EDGE_TYPES}
        onNodesChange={props.onNodesChange}
        onEdgesChange={props.onEdgesChange}
        onNodeClick={onNodeClick}
        onPaneClick={props.onPaneClick}
        onMoveStart={() => setUserMoving(true)}
        onMoveEnd={() => setUserMoving(false)}
        fitView
        fitViewOptions={FIT_VIEW_OPTIONS}
        minZoom={MIN_ZOOM}
        maxZoom={MAX_ZOOM}
        nodesConnectable={false}
        onlyRenderVisibleElements={nodes.length > CULLING_THRESHOLD && !drawAll}
        forceColorMode="dark"
      >
        <EdgeSketchLayer strokes={sketch.strokes} />
        <Background variant={BackgroundVariant.Dots} gap={24} size={1.5} color="#1E293B" />
        <Controls position="bottom-left" showInteractive={false} />
        {showGraph && (
          <Panel position="bottom-left" className="canvas-export-panel">
            <CanvasExportMenu
              graphId={graphId}
              canvasRoot={() => rootRef.current}
              prepareWholeArgument={prepareWholeArgument}
              onExportNotification={props.onExportNotification}
            />
            {props.onTidyLayoutChange !== undefined && (
              <TidyLayoutToggle on={props.tidyLayout === true} onChange={props.onTidyLayoutChange} />
            )}
          </Panel>
        )}
        <GsnMiniMap
          cards={nodes}
          colourOf={miniMapColour}
          maskColour={MINIMAP_MASK}
          width={MINIMAP_WIDTH}
          height={MINIMAP_HEIGHT}
        />
        {showGraph && (
          <Panel position="top-left">
            <SearchPalette
              nodes={nodes}
              onSelectNode={props.onSelectNodeId}
              onFocusNode={focusFromSearch}
              onOpenChange={setPaletteOpen}
            />
          </Panel>
        )}
      </ReactFlow>
      {!showGraph && props.emptyState}
    </div>
  );
}
