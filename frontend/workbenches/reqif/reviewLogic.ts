// Pure review logic: counts, filters, approvals, edits, parent options and the GSN records
// handed to the studio on commit.
import type { ReqifMappingItem } from "../../engine/records/ingest";
import type { GsnEdge, GsnNode, SourceReference } from "../../model";

export type StatusFilter = "all" | "pending" | "approved";
export type ScoreFilter = "all" | "uncertain" | "high";
export type DataSource = "reqif" | "supplier_csv" | "custom";

export const HIGH_SCORE = 80;

export interface ReviewCounts {
  total: number;
  approved: number;
  high: number;
  uncertain: number;
}

export function countItems(items: readonly ReqifMappingItem[]): ReviewCounts {
  let approved = 0;
  let high = 0;
  for (const item of items) {
    if (item.status === "approved") approved += 1;
    if (item.confidence.score >= HIGH_SCORE) high += 1;
  }
  return { total: items.length, approved, high, uncertain: items.length - high };
}

export function filterItems(
  items: readonly ReqifMappingItem[],
  status: StatusFilter,
  score: ScoreFilter,
  search: string,
): ReqifMappingItem[] {
  const needle = search.toLowerCase();
  const searching = search.trim() !== "";
  return items.filter((item) => {
    if (status === "pending" && item.status === "approved") return false;
    if (status === "approved" && item.status !== "approved") return false;
    if (score === "uncertain" && item.confidence.score >= HIGH_SCORE) return false;
    if (score === "high" && item.confidence.score < HIGH_SCORE) return false;
    if (!searching) return true;
    return [item.id, item.raw_spec.title, item.raw_spec.statement].some((text) =>
      text.toLowerCase().includes(needle),
    );
  });
}

export function toggleApproval(items: readonly ReqifMappingItem[], id: string): ReqifMappingItem[] {
  return items.map((item) =>
    item.id === id ? { ...item, status: item.status === "approved" ? "pending" : "approved" } : item,
  );
}

export function approveHigh(items: readonly ReqifMappingItem[]): ReqifMappingItem[] {
  return items.map((item) => (item.confidence.score >= HIGH_SCORE ? { ...item, status: "approved" } : item));
}

export function resetApprovals(items: readonly ReqifMappingItem[]): ReqifMappingItem[] {
  return items.map((item) => ({ ...item, status: "pending" }));
}

/** A new kind keeps an existing connection's kind as it was. */
export function setKind(items: readonly ReqifMappingItem[], id: string, kind: string): ReqifMappingItem[] {
  return items.map((item) => (item.id === id ? { ...item, proposal: { ...item.proposal, kind } } : item));
}

/** An empty parent id removes the connection; a context hangs by in_context_of. */
export function setParent(
  items: readonly ReqifMappingItem[],
  id: string,
  parentId: string,
): ReqifMappingItem[] {
  return items.map((item) => {
    if (item.id !== id) return item;
    const target_connection =
      parentId === ""
        ? null
        : { target_id: parentId, kind: item.proposal.kind === "context" ? "in_context_of" : "supported_by" };
    return { ...item, proposal: { ...item.proposal, target_connection } };
  });
}

export interface GraphNodeSummary {
  id: string;
  title?: string;
  kind: string;
}

export interface ParentOption {
  id: string;
  label: string;
}

export function parentOptions(
  items: readonly ReqifMappingItem[],
  graphNodes: readonly GraphNodeSummary[],
  exceptId: string,
): ParentOption[] {
  const options: ParentOption[] = items.map((item) => ({
    id: item.id,
    label: `${item.id} (${item.raw_spec.title.slice(0, 35)})`,
  }));
  const itemIds = new Set(items.map((item) => item.id));
  for (const node of graphNodes) {
    if (itemIds.has(node.id)) continue;
    options.push({ id: node.id, label: `${node.id} (${(node.title || node.id).slice(0, 35)})` });
  }
  return options.filter((option) => option.id !== exceptId);
}

function fromCsv(item: ReqifMappingItem): boolean {
  return item.raw_spec.tool.toLowerCase().includes("csv");
}

function reference(item: ReqifMappingItem, documentId: string, locator: string): SourceReference {
  return {
    system: fromCsv(item) ? "csv_supplier_fallback" : "reqif",
    document_id: documentId,
    locator,
  } as SourceReference;
}

export function buildCommit(items: readonly ReqifMappingItem[]): { nodes: GsnNode[]; edges: GsnEdge[] } {
  const nodes: GsnNode[] = [];
  const edges: GsnEdge[] = [];
  for (const item of items) {
    if (item.status !== "approved") continue;
    const { proposal } = item;
    nodes.push({
      id: proposal.node_id,
      revision: 1,
      kind: proposal.kind,
      statement: proposal.description,
      title: proposal.title,
      description: proposal.description,
      sources: [
        {
          ...reference(item, fromCsv(item) ? "supplier_matrix" : "reqif_aeb_baseline", item.raw_spec.locator),
          external_id: item.raw_spec.raw_id,
        },
      ],
    });
    const connection = proposal.target_connection;
    if (connection === null || connection.target_id === "") continue;
    edges.push({
      id: `edge_${connection.target_id}_${proposal.node_id}`,
      source: { node_id: connection.target_id, revision: 1 },
      target: { node_id: proposal.node_id, revision: 1 },
      kind: connection.kind,
      sources: [reference(item, "ingested_mapping", `rel_${item.id}`)],
    });
  }
  return { nodes, edges };
}

/** Files that go through the streaming job rather than the text parse. */
export function takesStreamingPath(fileName: string): boolean {
  const name = fileName.toLowerCase();
  return name.endsWith(".reqif") || name.endsWith(".reqifz") || name.endsWith(".zip");
}

/** Text that, without leading blanks, begins with "<" is XML; anything else is CSV. */
export function looksLikeXml(text: string): boolean {
  return text.trimStart().startsWith("<");
}
