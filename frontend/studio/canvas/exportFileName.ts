// Canvas image file names: "talvek-<graph>-<UTC time>.<format>", safe on every file system.
export type CanvasImageFormat = "png" | "svg";

export function canvasExportTimestamp(now: Date): string {
  return now.toISOString().replace(/[:.]/g, "-").slice(0, 19);
}

export function canvasExportFileName(graphId: string, format: CanvasImageFormat, now: Date): string {
  return `talvek-${graphId}-${canvasExportTimestamp(now)}.${format}`;
}
