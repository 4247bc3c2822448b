// Where the whole argument lands in an exported image: the image is sized to the cards' bounds
// plus a margin, at zoom 1 unless that would pass the largest image a browser canvas can hold.
import { getViewportForBounds, type Rect, type Viewport } from "@xyflow/react";

/** Space around the cards, in image pixels. */
export const EXPORT_MARGIN = 40;
/** Longest image side in CSS pixels; PNG doubles it, and browsers refuse canvases much larger. */
export const MAX_EXPORT_SIDE = 8000;
const MIN_EXPORT_ZOOM = 0.01;

export interface ExportFrame {
  width: number;
  height: number;
  viewport: Viewport;
}

export function exportFrame(bounds: Rect): ExportFrame {
  const margins = 2 * EXPORT_MARGIN;
  const shrink = Math.min(1, (MAX_EXPORT_SIDE - margins) / Math.max(1, bounds.width), (MAX_EXPORT_SIDE - margins) / Math.max(1, bounds.height));
  const width = Math.ceil(bounds.width * shrink + margins);
  const height = Math.ceil(bounds.height * shrink + margins);
  return { width, height, viewport: getViewportForBounds(bounds, width, height, MIN_EXPORT_ZOOM, 1, `${EXPORT_MARGIN}px`) };
}

/** The CSS transform that puts the viewport layer's content where the frame wants it. */
export function frameTransform({ viewport }: ExportFrame): string {
  return `translate(${viewport.x}px, ${viewport.y}px) scale(${viewport.zoom})`;
}

/**
 * An SVG snapshot paints its background on the transformed layer only; a rectangle under the
 * picture gives the whole image the background colour.
 */
export function withSvgBackground(dataUrl: string, colour: string): string {
  const comma = dataUrl.indexOf(",");
  const svg = decodeURIComponent(dataUrl.slice(comma + 1));
  const open = svg.indexOf(">", svg.indexOf("<svg"));
  if (comma < 0 || open < 0) return dataUrl;
  const painted = `${svg.slice(0, open + 1)}<rect width="100%" height="100%" fill="${colour}"/>${svg.slice(open + 1)}`;
  return `${dataUrl.slice(0, comma + 1)}${encodeURIComponent(painted)}`;
}
