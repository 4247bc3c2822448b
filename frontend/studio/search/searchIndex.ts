// The palette's index of one node list: each node's searchable texts lower-cased once, filter
// membership and tab counts, so a key press only scans prepared strings; and when the query only
// grew, only the strings the shorter query had matched.
import { SEARCH_FILTERS, type SearchableNode, type SearchFilter } from "./searchMatch";

export interface SearchIndex<T extends SearchableNode> {
  nodes: readonly T[];
  /** Per node: id, statement, kind, status (and the gap words) lower-cased, one per line. */
  texts: readonly string[];
  /** Per filter, the positions of the nodes it keeps. */
  members: Record<SearchFilter, Int32Array>;
  counts: Record<SearchFilter, number>;
}

function keeps(node: SearchableNode, filter: SearchFilter): boolean {
  if (filter === "gaps") return node.data.hasGap === true;
  if (filter === "goals") return node.data.model.kind === "goal";
  if (filter === "solutions") return node.data.model.kind === "solution";
  return true;
}

// A query is one line of an input field, so it can never match across the line breaks.
function searchableText(node: SearchableNode): string {
  const { model, status, hasGap } = node.data;
  const parts = [model.id, model.statement ?? "", model.kind ?? "", status ?? ""];
  if (hasGap === true) parts.push("gap unconnected");
  return parts.join("\n").toLowerCase();
}

export function buildSearchIndex<T extends SearchableNode>(nodes: readonly T[]): SearchIndex<T> {
  const texts = nodes.map(searchableText);
  const members = {} as Record<SearchFilter, Int32Array>;
  const counts = {} as Record<SearchFilter, number>;
  for (const filter of SEARCH_FILTERS) {
    const kept: number[] = [];
    nodes.forEach((node, position) => {
      if (keeps(node, filter)) kept.push(position);
    });
    members[filter] = Int32Array.from(kept);
    counts[filter] = kept.length;
  }
  return { nodes, texts, members, counts };
}

function sameSearchFields(a: SearchableNode, b: SearchableNode): boolean {
  const [x, y] = [a.data, b.data];
  return (
    a.id === b.id &&
    x.model.id === y.model.id &&
    x.model.statement === y.model.statement &&
    x.model.kind === y.model.kind &&
    x.status === y.status &&
    x.hasGap === y.hasGap
  );
}

/**
 * The index for a new node list. A selection or a dimmed card hands the palette a new list of the
 * same argument; its texts and filter members are then kept and only the node records swapped.
 */
export function refreshSearchIndex<T extends SearchableNode>(
  previous: SearchIndex<T> | null,
  nodes: readonly T[],
): SearchIndex<T> {
  const reusable =
    previous !== null &&
    previous.nodes.length === nodes.length &&
    nodes.every((node, i) => sameSearchFields(node, previous.nodes[i]!));
  return reusable ? { ...previous, nodes } : buildSearchIndex(nodes);
}

/** What one query found, kept so that the next, longer query can narrow it. */
export interface SearchMatches<T extends SearchableNode> {
  /** The index texts the query ran over. */
  texts: readonly string[];
  needle: string;
  filter: SearchFilter;
  positions: Int32Array;
  nodes: T[];
}

// A text holding the longer query holds the shorter one too, so only the earlier matches can match.
function narrows<T extends SearchableNode>(
  previous: SearchMatches<T> | null,
  index: SearchIndex<T>,
  needle: string,
  filter: SearchFilter,
): previous is SearchMatches<T> {
  return (
    previous !== null &&
    previous.texts === index.texts &&
    previous.filter === filter &&
    previous.needle !== "" &&
    needle.includes(previous.needle)
  );
}

function matchPositions(texts: readonly string[], candidates: Int32Array, needle: string): Int32Array {
  const found = new Int32Array(candidates.length);
  let count = 0;
  for (let i = 0; i < candidates.length; i++) {
    const position = candidates[i]!;
    if (texts[position]!.includes(needle)) found[count++] = position;
  }
  return found.subarray(0, count);
}

/**
 * Nodes passing the filter whose texts hold the trimmed, lower-cased query, in node order. Given
 * what the query before found, a query that only grew checks those nodes alone.
 */
export function matchIndex<T extends SearchableNode>(
  index: SearchIndex<T>,
  query: string,
  filter: SearchFilter,
  previous: SearchMatches<T> | null = null,
): SearchMatches<T> {
  const needle = query.trim().toLowerCase();
  const candidates = narrows(previous, index, needle, filter) ? previous.positions : index.members[filter];
  const positions = needle === "" ? candidates : matchPositions(index.texts, candidates, needle);
  const nodes = Array.from(positions, (position) => index.nodes[position]!);
  return { texts: index.texts, needle, filter, positions, nodes };
}

export function queryIndex<T extends SearchableNode>(
  index: SearchIndex<T>,
  query: string,
  filter: SearchFilter,
): T[] {
  return matchIndex(index, query, filter).nodes;
}

/** One-off search without keeping the index. */
export function searchNodes<T extends SearchableNode>(
  nodes: readonly T[],
  query: string,
  filter: SearchFilter,
): T[] {
  return queryIndex(buildSearchIndex(nodes), query, filter);
}

/** Tab counts are over all nodes, never over the query's matches. */
export function searchFilterCounts(nodes: readonly SearchableNode[]): Record<SearchFilter, number> {
  return buildSearchIndex(nodes).counts;
}
