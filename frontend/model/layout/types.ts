// What the layout hands the canvas: positioned cards and styled edges, shaped so the graph
// canvas component accepts them as they are.
import type { GsnNode } from "../gsn";

/** Declared status, UNKNOWN, or whatever a later pipeline step puts there (DRAFT, UNPROVEN…). */
export type NodeStatus = string;

export type LayoutNodeData = {
  model: GsnNode;
  status: NodeStatus;
  hasGap: boolean;
  gapReason?: string;
  isRoot: boolean;
  isClaim: boolean;
  isFocused: boolean;
  isDimmed: boolean;
  isSelected: boolean;
  onSelect: (nodeId: string) => void;
  /** Set by the studio's pipeline after layout, never by the layout itself. */
  diffStatus?: string;
  diffDetails?: string;
  phase2Display?: "fallback" | "sto";
};

export type LayoutPosition = { x: number; y: number };

export type LayoutNode = {
  id: string;
  type: "gsnStudio";
  position: LayoutPosition;
  data: LayoutNodeData;
  style?: { opacity?: number; transition?: string };
};

export type ContractStatus = "mismatch" | "compatible";

export type ContractOverlayEntry = { status: ContractStatus | (string & {}); label: string };

/** Keyed by edge id or by an arrow key "A->B" in either direction. */
export type ContractEdgeOverlay = Record<string, ContractOverlayEntry> | Map<string, ContractOverlayEntry>;

export type LayoutEdgeStyle = {
  stroke: string;
  strokeWidth: number;
  opacity: number;
  strokeDasharray?: string;
  filter?: string;
  transition?: string;
};

export type LayoutEdgeData = {
  kind: string;
  contractStatus?: string;
};

export type LayoutEdge = {
  id: string;
  source: string;
  target: string;
  sourceHandle: "bottom" | "right-out";
  targetHandle: "top" | "left";
  animated: boolean;
  label?: string;
  labelStyle?: { fill: string; fontWeight: number; fontSize: number };
  labelShowBg?: boolean;
  labelBgStyle?: { fill: string; fillOpacity: number; stroke: string; strokeWidth: number };
  labelBgPadding?: [number, number];
  labelBgBorderRadius?: number;
  style: LayoutEdgeStyle;
  data: LayoutEdgeData;
};

export type LayoutResult = {
  nodes: LayoutNode[];
  edges: LayoutEdge[];
  rootClaims: string[];
};
