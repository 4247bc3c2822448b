// A canvas context for tests that keeps what was drawn: every stroke with its path segments and
// pen, every filled rectangle and text with the style in force at the time.
import type { TraceCanvas, TracePoint } from "./traceCanvas";

export interface RecordedStroke {
  kind: "stroke";
  /** Connected runs of points; a moveTo starts a new run. */
  runs: TracePoint[][];
  color: string;
  width: number;
  dash: number[];
}
export interface RecordedRect {
  kind: "rect";
  x: number;
  y: number;
  w: number;
  h: number;
  color: string;
}
export interface RecordedText {
  kind: "text";
  text: string;
  x: number;
  y: number;
  color: string;
  font: string;
}
/** A picture copied in from another canvas. */
export interface RecordedCopy {
  kind: "copy";
}
export type RecordedOp = RecordedStroke | RecordedRect | RecordedText | RecordedCopy;

export class RecordingCanvas implements TraceCanvas {
  fillStyle: string | CanvasGradient | CanvasPattern = "#000000";
  strokeStyle: string | CanvasGradient | CanvasPattern = "#000000";
  lineWidth = 1;
  font = "10px sans-serif";
  readonly ops: RecordedOp[] = [];
  private dash: number[] = [];
  private runs: TracePoint[][] = [];

  fillRect(x: number, y: number, w: number, h: number): void {
    this.ops.push({ kind: "rect", x, y, w, h, color: String(this.fillStyle) });
  }
  beginPath(): void {
    this.runs = [];
  }
  moveTo(x: number, y: number): void {
    this.runs.push([[x, y]]);
  }
  lineTo(x: number, y: number): void {
    const run = this.runs[this.runs.length - 1];
    if (run === undefined) this.runs.push([[x, y]]);
    else run.push([x, y]);
  }
  stroke(): void {
    const runs = this.runs.map((run) => [...run]);
    this.ops.push({
      kind: "stroke",
      runs,
      color: String(this.strokeStyle),
      width: this.lineWidth,
      dash: [...this.dash],
    });
  }
  setLineDash(segments: number[]): void {
    this.dash = [...segments];
  }
  fillText(text: string, x: number, y: number): void {
    this.ops.push({ kind: "text", text, x, y, color: String(this.fillStyle), font: this.font });
  }

  drawImage(): void {
    this.ops.push({ kind: "copy" });
  }
  setTransform(): void {}

  strokes(color?: string): RecordedStroke[] {
    return this.ops.filter(
      (op): op is RecordedStroke => op.kind === "stroke" && (color === undefined || op.color === color),
    );
  }
  texts(): RecordedText[] {
    return this.ops.filter((op): op is RecordedText => op.kind === "text");
  }
}
