// One frame of the synthetic signal oscilloscope, drawn into any 2D context. The traces are
// functions of the column x, the canvas height and the animation phase, so a frame is fully
// determined by its inputs and can be checked against a recording context.
import type { SignalCategory } from "./signalCategory";

/** The part of a canvas 2D context the oscilloscope uses. */
export interface DrawingContext {
  fillStyle: string | CanvasGradient | CanvasPattern;
  strokeStyle: string | CanvasGradient | CanvasPattern;
  lineWidth: number;
  shadowBlur: number;
  shadowColor: string;
  font: string;
  fillRect(x: number, y: number, w: number, h: number): void;
  beginPath(): void;
  moveTo(x: number, y: number): void;
  lineTo(x: number, y: number): void;
  stroke(): void;
  setLineDash(segments: number[]): void;
  fillText(text: string, x: number, y: number): void;
  save(): void;
  restore(): void;
}

export interface SignalFrame {
  width: number;
  height: number;
  category: SignalCategory;
  status: string;
  /** Grows by PHASE_STEP per display refresh. */
  phase: number;
  /** The localized FTTI limit label. */
  fttiLabel: string;
}

export const PHASE_STEP = 0.04;
const GRID = "rgba(16, 185, 129, 0.08)";
const CENTRE = "rgba(16, 185, 129, 0.25)";
const RED = "#EF4444";

type Trace = (x: number) => number;
interface TraceStyle {
  colour: string;
  width: number;
  glow: number;
}

/** The y of each trace of a category at column x, in drawing order. */
export function traceFormulas(frame: Omit<SignalFrame, "width" | "fttiLabel">): Trace[] {
  const h = frame.height;
  const r = frame.phase;
  switch (frame.category) {
    case "perception": {
      const filtered: Trace = (x) => h / 2 + 0.28 * h * Math.sin((x + 30 * r) * 0.03);
      const raw: Trace = (x) => filtered(x) + 12 * Math.sin(12.3 * x + 5 * r) * Math.cos(7.1 * x - 3 * r);
      return [raw, filtered];
    }
    case "timing": {
      const unproven = frame.status === "UNPROVEN";
      const c = unproven ? 0.35 * h : 0.7 * h;
      const a = unproven ? 18 : 6;
      return [(x) => c + (Math.sin(0.2 * x + 4 * r) + Math.cos(0.5 * x - 2 * r)) * a];
    }
    case "actuator":
      return [(x) => 0.65 * h + 3 * Math.sin(0.4 * x + 8 * r)];
    case "general":
      return [(x) => h / 2 + 0.2 * h * Math.sin(0.05 * x + 2 * r)];
  }
}

export function traceStyles(category: SignalCategory, status: string): TraceStyle[] {
  switch (category) {
    case "perception":
      return [
        { colour: "rgba(6, 182, 212, 0.75)", width: 1.5, glow: 0 },
        { colour: "#10B981", width: 2.5, glow: 8 },
      ];
    case "timing":
      return [{ colour: status === "UNPROVEN" ? RED : "#10B981", width: 2, glow: 6 }];
    case "actuator":
      return [{ colour: "#A855F7", width: 2.5, glow: 8 }];
    case "general":
      return [{ colour: "#38BDF8", width: 2, glow: 0 }];
  }
}

function line(ctx: DrawingContext, x0: number, y0: number, x1: number, y1: number): void {
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
  ctx.stroke();
}

function drawGrid(ctx: DrawingContext, w: number, h: number): void {
  ctx.strokeStyle = GRID;
  ctx.lineWidth = 1;
  for (let x = 0; x <= w; x += 25) line(ctx, x, 0, x, h);
  for (let y = 0; y <= h; y += 20) line(ctx, 0, y, w, y);
  ctx.strokeStyle = CENTRE;
  line(ctx, 0, h / 2, w, h / 2);
}

function drawFttiLimit(ctx: DrawingContext, w: number, h: number, label: string): void {
  ctx.save();
  ctx.strokeStyle = RED;
  ctx.lineWidth = 1;
  ctx.setLineDash([4, 4]);
  line(ctx, 0, 0.25 * h, w, 0.25 * h);
  ctx.setLineDash([]);
  ctx.fillStyle = RED;
  ctx.font = "9px monospace";
  ctx.fillText(label, 8, 0.25 * h - 4);
  ctx.restore();
}

function drawTrace(ctx: DrawingContext, w: number, trace: Trace, style: TraceStyle): void {
  ctx.save();
  ctx.strokeStyle = style.colour;
  ctx.lineWidth = style.width;
  ctx.shadowBlur = style.glow;
  ctx.shadowColor = style.glow > 0 ? style.colour : "transparent";
  ctx.beginPath();
  for (let x = 0; x < w; x++) {
    if (x === 0) ctx.moveTo(x, trace(x));
    else ctx.lineTo(x, trace(x));
  }
  ctx.stroke();
  ctx.restore();
}

export function drawSignalFrame(ctx: DrawingContext, frame: SignalFrame): void {
  const { width: w, height: h } = frame;
  ctx.fillStyle = "#020807";
  ctx.fillRect(0, 0, w, h);
  drawGrid(ctx, w, h);
  if (frame.category === "timing") drawFttiLimit(ctx, w, h, frame.fttiLabel);
  const styles = traceStyles(frame.category, frame.status);
  traceFormulas(frame).forEach((trace, i) => drawTrace(ctx, w, trace, styles[i]));
}

export interface RateCounter {
  frames: number;
  since: number;
}

/** Counts one refresh; once a second has passed, gives the count as the new rate and restarts. */
export function countFrame(counter: RateCounter, now: number): { counter: RateCounter; rate?: number } {
  const frames = counter.frames + 1;
  if (now - counter.since >= 1000) return { counter: { frames: 0, since: now }, rate: frames };
  return { counter: { frames, since: counter.since } };
}
