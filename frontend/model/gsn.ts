// GSN argument records as exchanged with the engine, stored in files and drawn on the canvas.
// Kinds and statuses stay open to any text: graphs from files or newer engines may carry values
// this build does not know, and they must still load.

export type GsnNodeKind = "goal" | "strategy" | "solution" | "context" | "assumption" | "justification";
export type GsnEdgeKind = "supported_by" | "in_context_of";

/** Declared state of an element. */
export type ProofStatus = "PROVEN" | "PARTIAL" | "UNPROVEN";
/** States only the canvas shows; never declared on a node. */
export type DisplayOnlyStatus = "UNKNOWN" | "DRAFT" | "GAP";

export const GSN_SCHEMA_VERSION = "0.5";

/** Exact rational as text: "1" or "97/100". Never converted to floating point. */
export type RationalText = string;

export interface RationalInterval {
  lower: RationalText;
  upper: RationalText;
}

export interface UncertainValue {
  interval: RationalInterval;
  credal_set: RationalInterval[];
  proof_status: ProofStatus;
}

export interface SourceReference {
  system: string;
  document_id: string;
  document_revision: string;
  locator: string;
  external_id?: string;
}

export interface GsnNode {
  id: string;
  revision: number;
  kind: GsnNodeKind | (string & {});
  statement: string;
  sources?: SourceReference[];
  uncertain_value?: UncertainValue;
  /** Carried by nodes committed from requirements ingest; kept untouched. */
  title?: string;
  description?: string;
}

export interface GsnNodeRef {
  node_id: string;
  revision: number;
}

export interface GsnEdge {
  id: string;
  /** Absent on edges committed from requirements ingest. */
  revision?: number;
  kind: GsnEdgeKind | (string & {});
  /** The supported element, or the element being qualified. */
  source: GsnNodeRef;
  /** The supporting element, or the context attached. */
  target: GsnNodeRef;
  sources?: SourceReference[];
}

export interface GsnGraph {
  schema_version: string;
  graph_id: string;
  revision: number;
  /** Display order; the layout keeps it within a row. */
  nodes: GsnNode[];
  /** Authoring order. */
  edges: GsnEdge[];
}

export type ProjectSector = "automotive" | "aerospace" | "robotics" | "general";

export interface ProjectTemplate {
  id: string;
  title: string;
  sector: ProjectSector;
  description: string;
  /** Node selected after the template is loaded. */
  recommendedClaimId: string;
  graph: GsnGraph;
}

/** Shows an interval exactly as stored: "[97/100, 1]". */
export function formatRationalInterval(interval: RationalInterval): string {
  return `[${interval.lower}, ${interval.upper}]`;
}
