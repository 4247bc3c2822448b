// Renders the canvas's viewport layer (the panned and zoomed cards and edges) to an image and
// saves it; zoom controls, minimap and the search trigger are left out of the picture.
import { toPng, toSvg } from "html-to-image";
import { canvasExportFileName, type CanvasImageFormat } from "./exportFileName";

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
export async function exportCanvasImage(root: ParentNode, graphId: string, format: CanvasImageFormat, now = new Date()): Promise<string> {
  const viewport = root.querySelector<HTMLElement>(".react-flow__viewport");
  if (viewport === null) throw new MissingViewportError();
  const options = { backgroundColor: "#04060A", pixelRatio: format === "png" ? 2 : 1, filter: keepInPicture };
  const dataUrl = format === "png" ? await toPng(viewport, options) : await toSvg(viewport, options);
  const fileName = canvasExportFileName(graphId, format, now);
  saveDataUrl(dataUrl, fileName);
  return fileName;
}
