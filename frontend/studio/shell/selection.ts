// What survives of the selection when another graph is shown: a node id the new graph does not
// hold would dim the whole argument around nothing and keep it from being framed.
import type { GsnGraph } from "../../model";

export function keptSelection(selectedId: string | null, graph: GsnGraph | null | undefined): string | null {
  if (selectedId === null) return null;
  const nodes = Array.isArray(graph?.nodes) ? graph.nodes : [];
  return nodes.some((node) => node?.id === selectedId) ? selectedId : null;
}
