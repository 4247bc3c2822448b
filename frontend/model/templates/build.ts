// Small constructors that keep the reference projects readable as tables.
import {
  GSN_SCHEMA_VERSION,
  type GsnEdge,
  type GsnEdgeKind,
  type GsnGraph,
  type GsnNode,
  type GsnNodeKind,
  type ProofStatus,
  type SourceReference,
  type UncertainValue,
} from "../gsn";

export function sourceRef(
  system: string,
  document_id: string,
  document_revision: string,
  locator: string,
  external_id?: string,
): SourceReference {
  const ref: SourceReference = { system, document_id, document_revision, locator };
  if (external_id !== undefined) ref.external_id = external_id;
  return ref;
}

/** Reference projects declare one interval whose credal set is that interval alone. */
export function declared(lower: string, upper: string, proof_status: ProofStatus): UncertainValue {
  return { interval: { lower, upper }, credal_set: [{ lower, upper }], proof_status };
}

export function gsnNode(
  id: string,
  kind: GsnNodeKind,
  statement: string,
  extras: { source?: SourceReference; value?: UncertainValue } = {},
): GsnNode {
  const node: GsnNode = { id, revision: 1, kind, statement };
  if (extras.source) node.sources = [extras.source];
  if (extras.value) node.uncertain_value = extras.value;
  return node;
}

export function gsnEdge(id: string, kind: GsnEdgeKind, from: string, to: string): GsnEdge {
  return {
    id,
    revision: 1,
    kind,
    source: { node_id: from, revision: 1 },
    target: { node_id: to, revision: 1 },
  };
}

/** Edge whose id is "<source>-<target>", as most reference projects name them. */
export function namedEdge(kind: GsnEdgeKind, from: string, to: string): GsnEdge {
  return gsnEdge(`${from}-${to}`, kind, from, to);
}

export function referenceGraph(graph_id: string, nodes: GsnNode[], edges: GsnEdge[]): GsnGraph {
  return { schema_version: GSN_SCHEMA_VERSION, graph_id, revision: 1, nodes, edges };
}

/** Templates are shared by every caller; freezing turns an accidental edit into an error. */
export function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const child of Object.values(value as Record<string, unknown>)) deepFreeze(child);
  }
  return value;
}

export type SourceColumns = [document: string, revision: string, locator: string, externalId: string];

/** Node constructor for a project whose nodes each cite one document of the same system. */
export function sourcedNodes(system: string) {
  return (
    id: string,
    kind: GsnNodeKind,
    statement: string,
    [doc, rev, locator, ext]: SourceColumns,
    value?: UncertainValue,
  ) => gsnNode(id, kind, statement, { source: sourceRef(system, doc, rev, locator, ext), value });
}
