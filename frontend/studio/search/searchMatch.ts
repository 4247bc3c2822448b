// Search palette rules: which nodes a query and a filter list, the tab counts and the
// highlight movement. Plain lower-casing on purpose: node ids are ASCII and the palette
// must behave the same in every locale.

export type SearchFilter = "all" | "gaps" | "goals" | "solutions";

export const SEARCH_FILTERS: readonly SearchFilter[] = ["all", "gaps", "goals", "solutions"];

export const SEARCH_FILTER_LABEL_KEYS: Record<SearchFilter, string> = {
  all: "search.all",
  gaps: "search.gaps",
  goals: "search.goals",
  solutions: "search.evidence",
};

/** The parts of a canvas node the palette reads. */
export interface SearchableNode {
  id: string;
  data: {
    model: { id: string; kind?: string; statement?: string };
    status?: string;
    hasGap?: boolean;
  };
}

/** Arrow keys move the highlight and stop at both ends. */
export function moveHighlight(current: number, key: "ArrowDown" | "ArrowUp", resultCount: number): number {
  if (resultCount === 0) return 0;
  if (key === "ArrowDown") return Math.min(current + 1, resultCount - 1);
  return Math.max(current - 1, 0);
}

export type SearchChip = { key: string; tone: "gap" | "proven" | "unproven" | "neutral" };

export function searchStatusChip(node: SearchableNode): SearchChip {
  if (node.data.hasGap === true) return { key: "node.gap", tone: "gap" };
  switch (node.data.status) {
    case "PROVEN":
      return { key: "node.proven", tone: "proven" };
    case "UNPROVEN":
      return { key: "node.unproven", tone: "unproven" };
    case "PARTIAL":
      return { key: "node.partial", tone: "neutral" };
    case "DRAFT":
      return { key: "node.draft", tone: "neutral" };
    default:
      return { key: "node.unknown", tone: "neutral" };
  }
}

/** Opening keys: Ctrl/Cmd+K from anywhere, "/" only outside editable fields. */
export function isSearchOpenKey(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "target">): boolean {
  if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") return true;
  if (event.key !== "/" || event.ctrlKey || event.metaKey) return false;
  return !isEditableTarget(event.target);
}

export function isEditableTarget(target: EventTarget | null): boolean {
  if (target === null || typeof (target as HTMLElement).tagName !== "string") return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  if (tag === "input" || tag === "textarea" || tag === "select") return true;
  return element.isContentEditable === true || element.getAttribute?.("contenteditable") === "true";
}
