// Renders the whole argument to an image and saves it: the canvas's viewport layer (cards and
// edges) is drawn with a transform that fits every card, at the image's own size, whatever the
// canvas's pan and zoom; zoom controls, minimap and the search trigger are left out.
import type { Rect } from "@xyflow/react";
import { toPng, toSvg } from "html-to-image";
import { canvasExportFileName, type CanvasImageFormat } from "./exportFileName";
import { exportFrame, frameTransform, withSvgBackground } from "./exportFrame";
import { EXPORT_STYLE_PROPERTIES } from "./exportStyle";

export const EXPORT_BACKGROUND = "#04060A";
const EXCLUDED_CLASSES = ["react-flow__controls", "react-flow__minimap", "canvas-search-container"];

export class MissingViewportError extends Error {}

function keepInPicture(node: HTMLElement): boolean {
  const classes = node.classList;
  if (classes === undefined) return true;
  return !EXCLUDED_CLASSES.some((name) => classes.contains(name));
}

function saveDataUrl(dataUrl: string, fileName: string): void {
  const link = document.createElement("a");
  link.href = dataUrl;
  link.download = fileName;
  link.rel = "noopener";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

/** Returns the saved file name; throws on a missing layer or a rendering failure. */
export async function exportCanvasImage(
  root: ParentNode,
  argumentBounds: Rect,
  graphId: string,
  format: CanvasImageFormat,
  now = new Date(),
): Promise<string> {
  const viewport = root.querySelector<HTMLElement>(".react-flow__viewport");
  if (viewport === null) throw new MissingViewportError();
  const frame = exportFrame(argumentBounds);
  const options = {
    backgroundColor: EXPORT_BACKGROUND,
    width: frame.width,
    height: frame.height,
    pixelRatio: format === "png" ? 2 : 1,
    filter: keepInPicture,
    includeStyleProperties: [...EXPORT_STYLE_PROPERTIES],
    style: { width: `${frame.width}px`, height: `${frame.height}px`, transform: frameTransform(frame), transformOrigin: "0 0" },
  };
  const dataUrl = format === "png" ? await toPng(viewport, options) : withSvgBackground(await toSvg(viewport, options), EXPORT_BACKGROUND);
  const fileName = canvasExportFileName(graphId, format, now);
  saveDataUrl(dataUrl, fileName);
  return fileName;
}
