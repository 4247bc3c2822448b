// Turns an argument into positioned cards and styled edges for the canvas. Accepts any record
// shape an engine or a file may send: missing lists, unknown kinds, dangling edges, duplicate
// ids and support cycles all lay out without throwing.
import type { GsnEdge, GsnGraph, GsnNode } from '../gsn';
import { buildArgumentIndex, edgeEnds, findRoots, nodeIdOf } from './adjacency';
import { FALLBACK_POSITION, GAP_REASON } from './constants';
import { assignDepths } from './depth';
import { contractLabel, edgeAppearance, findOverlayEntry } from './edgeStyle';
import { collectFocusSet, type FocusSet } from './focus';
import { placeCards, type PlacementOptions } from './positions';
import type { ContractEdgeOverlay, LayoutEdge, LayoutNode, LayoutNodeData, LayoutResult } from './types';

type GraphLike = Pick<GsnGraph, 'nodes' | 'edges'> | null | undefined;

function recordsOf<T>(list: unknown): T[] {
  if (!Array.isArray(list)) return [];
  return list.filter((item): item is T => item !== null && typeof item === 'object');
}

function toGapSet(gaps: ReadonlySet<string> | Iterable<string> | null | undefined): ReadonlySet<string> {
  if (!gaps) return new Set();
  return gaps instanceof Set ? gaps : new Set(gaps);
}

function declaredStatus(node: GsnNode): string {
  const status = node.uncertain_value?.proof_status;
  return typeof status === 'string' ? status : 'UNKNOWN';
}

function layoutEdge(edge: GsnEdge, position: number, focus: FocusSet | null, overlay: ContractEdgeOverlay | undefined): LayoutEdge {
  const { source = '', target = '' } = edgeEnds(edge);
  const id = nodeIdOf(edge.id);
  const kind = typeof edge.kind === 'string' ? edge.kind : '';
  const contract = findOverlayEntry(overlay, id, source, target);
  const { style, animated } = edgeAppearance({ kind, contract, focusActive: focus !== null, inFocus: focus?.edges.has(position) ?? false });
  const context = kind === 'in_context_of';
  const laid: LayoutEdge = {
    id,
    source,
    target,
    sourceHandle: context ? 'right-out' : 'bottom',
    targetHandle: context ? 'left' : 'top',
    animated,
    style,
    data: { kind },
  };
  if (contract) {
    Object.assign(laid, contractLabel(contract));
    laid.data.contractStatus = contract.status;
  }
  return laid;
}

/**
 * Lays out `graph` as a top-down argument. `focusId` selects a node: its ancestors and
 * descendants are focused and everything else dimmed; any non-empty id activates focus.
 * `options.tidy` orders each row to cut edge crossings instead of keeping node order.
 */
export function computeGsnLayout(
  graph: GraphLike,
  gapIds: ReadonlySet<string> | Iterable<string> | null = new Set<string>(),
  onSelect: (nodeId: string) => void = () => {},
  focusId: string | null = null,
  overlay?: ContractEdgeOverlay,
  options: PlacementOptions = {},
): LayoutResult {
  const nodes = recordsOf<GsnNode>(graph?.nodes);
  if (nodes.length === 0) return { nodes: [], edges: [], rootClaims: [] };
  const edges = recordsOf<GsnEdge>(graph?.edges);
  const gaps = toGapSet(gapIds);

  const index = buildArgumentIndex(nodes, edges);
  const roots = findRoots(index);
  const rootClaims = roots.map((slot) => index.ids[slot]!);
  const rootSet = new Set(rootClaims);
  const positions = placeCards(nodes, index, assignDepths(index, roots), options);
  const focus = typeof focusId === 'string' && focusId !== '' ? collectFocusSet(focusId, edges) : null;

  const layoutNodes = nodes.map((model, entry): LayoutNode => {
    const id = nodeIdOf(model.id);
    const hasGap = gaps.has(id);
    const inFocus = focus?.nodeIds.has(id) ?? false;
    const data: LayoutNodeData = {
      model,
      status: declaredStatus(model),
      hasGap,
      isRoot: rootSet.has(id),
      isClaim: model.kind === 'goal',
      isFocused: focus !== null && inFocus,
      isDimmed: focus !== null && !inFocus,
      isSelected: focusId !== null && id === focusId,
      onSelect,
    };
    if (hasGap) data.gapReason = GAP_REASON;
    return { id, type: 'gsnStudio', position: positions[entry] ?? { ...FALLBACK_POSITION }, data };
  });

  return {
    nodes: layoutNodes,
    edges: edges.map((edge, position) => layoutEdge(edge, position, focus, overlay)),
    rootClaims,
  };
}
