// Claim outline: the argument as an indented tree for the rail beside the canvas.
// Pure so the shared-entry and cycle rules can be tested without rendering.

export interface OutlineNodeInput {
  id: string;
  statement?: string;
}

export interface OutlineEdgeInput {
  source?: { node_id?: string };
  target?: { node_id?: string };
}

export interface OutlineEntry {
  id: string;
  depth: number;
  /** Met before in the walk: listed again with "↗" and not descended into. */
  shared: boolean;
  /** Position in the unfiltered list; keeps test ids of shared entries stable while filtering. */
  position: number;
}

const MAX_INDENT_DEPTH = 5;

export function outlineIndent(depth: number): number {
  return 8 + 12 * Math.min(depth, MAX_INDENT_DEPTH);
}

export function outlineEntryTestId(entry: OutlineEntry): string {
  const base = `studio-outline-node-${entry.id}`;
  return entry.shared ? `${base}-shared-${entry.position}` : base;
}

export function buildOutline(
  nodes: readonly OutlineNodeInput[],
  edges: readonly OutlineEdgeInput[],
): OutlineEntry[] {
  const known = new Set(nodes.map((node) => node.id));
  const children = new Map<string, string[]>();
  const hasParent = new Set<string>();
  for (const edge of edges) {
    const from = edge.source?.node_id;
    const to = edge.target?.node_id;
    if (from === undefined || to === undefined || !known.has(from) || !known.has(to)) continue;
    const list = children.get(from);
    if (list === undefined) children.set(from, [to]);
    else list.push(to);
    hasParent.add(to);
  }

  const entries: OutlineEntry[] = [];
  const listed = new Set<string>();
  // Iterative depth-first walk: long evidence chains must not overflow the call stack.
  const walk = (root: string): void => {
    const stack: Array<{ id: string; depth: number }> = [{ id: root, depth: 0 }];
    while (stack.length > 0) {
      const { id, depth } = stack.pop()!;
      const shared = listed.has(id);
      entries.push({ id, depth, shared, position: entries.length });
      if (shared) continue;
      listed.add(id);
      const next = children.get(id) ?? [];
      for (let i = next.length - 1; i >= 0; i -= 1) stack.push({ id: next[i], depth: depth + 1 });
    }
  };

  for (const node of nodes) if (!hasParent.has(node.id) && !listed.has(node.id)) walk(node.id);
  for (const node of nodes) if (!listed.has(node.id)) walk(node.id);
  return entries;
}

/** Locale-aware containment on "id statement"; an empty (trimmed) filter keeps everything. */
export function filterOutline(
  entries: readonly OutlineEntry[],
  statements: ReadonlyMap<string, string>,
  filter: string,
  locale: string,
): OutlineEntry[] {
  const needle = filter.trim().toLocaleLowerCase(locale);
  if (needle === "") return [...entries];
  return entries.filter((entry) =>
    `${entry.id} ${statements.get(entry.id) ?? ""}`.toLocaleLowerCase(locale).includes(needle),
  );
}
