// The one status every view shows for a card: a gap outranks whatever was declared.
import type { LayoutNodeData } from "./types";

export function getStudioVisualStatus(data: Pick<LayoutNodeData, "hasGap" | "status">): string {
  return data.hasGap ? "GAP" : data.status;
}
