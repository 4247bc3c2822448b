// The part of a 2D canvas context the trace drawings use. Drawing code takes this rather than a
// real context so that it runs, and is checked, without a browser.
export type TraceCanvas = Pick<
  CanvasRenderingContext2D,
  | "fillStyle"
  | "strokeStyle"
  | "lineWidth"
  | "font"
  | "fillRect"
  | "beginPath"
  | "moveTo"
  | "lineTo"
  | "stroke"
  | "setLineDash"
  | "fillText"
>;

export type TracePoint = readonly [number, number];

/** One polyline; a null point lifts the pen, so missing samples leave a gap. */
export function strokePolyline(ctx: TraceCanvas, points: readonly (TracePoint | null)[]): void {
  ctx.beginPath();
  let penDown = false;
  for (const point of points) {
    if (point === null || !Number.isFinite(point[0]) || !Number.isFinite(point[1])) {
      penDown = false;
      continue;
    }
    if (penDown) ctx.lineTo(point[0], point[1]);
    else ctx.moveTo(point[0], point[1]);
    penDown = true;
  }
  ctx.stroke();
}

export function strokeLine(ctx: TraceCanvas, from: TracePoint, to: TracePoint): void {
  ctx.beginPath();
  ctx.moveTo(from[0], from[1]);
  ctx.lineTo(to[0], to[1]);
  ctx.stroke();
}
