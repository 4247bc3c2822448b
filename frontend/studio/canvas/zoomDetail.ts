// How much a card and an edge show depends on the zoom: far out, text is too small to read and
// detail only costs frame time while panning.
import type { ViewportStore } from "@xyflow/react";

/** Below this zoom cards are plain boxes and ordinary edges are drawn as one sketch layer. */
export const PLAIN_CARD_ZOOM = 0.35;

// A boolean selector: panning changes the transform, not this answer, so subscribers do not re-render.
export const isZoomedOut = (state: ViewportStore) => state.transform[2] < PLAIN_CARD_ZOOM;
