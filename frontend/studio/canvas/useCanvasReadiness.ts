// "Settled" for the canvas: nodes handed in, all measured, viewport initialised, no pan/zoom
// under way, the internal list matching the handed-in ids in order, and no focus animation.
import { useCallback } from "react";
import { useNodesInitialized, useNodesStore, useReactFlow, type NodesStore } from "@xyflow/react";

export function useCanvasReadiness(
  handedIds: readonly string[],
  moving: boolean,
  focusing: boolean,
): boolean {
  const measured = useNodesInitialized();
  const { viewportInitialized } = useReactFlow();
  const sameList = useNodesStore(
    useCallback(
      (state: NodesStore) =>
        state.nodes.length === handedIds.length &&
        state.nodes.every((node, index) => node.id === handedIds[index]),
      [handedIds],
    ),
  );
  return handedIds.length > 0 && measured && viewportInitialized && !moving && sameList && !focusing;
}
