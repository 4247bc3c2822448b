// One picture of a phase-2 run: three bands (plant angle, torques, barrier) over the frames
// drawn so far, and the first safe-torque-off request as a marker.
import type { ExactRational, Phase2Frame } from "../../engine";
import { strokeLine, strokePolyline, type TraceCanvas } from "./traceCanvas";
import { readNumberText } from "./rationalText";

export const PHASE2_CANVAS_WIDTH = 800;
export const PHASE2_CANVAS_HEIGHT = 150;
export const STO_MARKER_COLOR = "#ef4444";

export interface Phase2Picture {
  /** The whole buffer: it fixes the horizontal scale even before every frame is drawn. */
  frames: readonly Phase2Frame[];
  drawn: number;
  torqueMax: string;
  stoLabel: string;
}

interface Trace {
  value: (frame: Phase2Frame) => ExactRational | null | undefined;
  band: 0 | 1 | 2;
  range: number;
  color: string;
  dash: number[];
}

/** The floating value of an exact rational; only for display. */
export function rationalValue(value: ExactRational | null | undefined): number | null {
  if (value === null || value === undefined) return null;
  const result = Number(value.numerator) / Number(value.denominator);
  return Number.isFinite(result) ? result : null;
}

/** The torque band's half range: the ceiling as entered, never below 0.01. */
export function torqueRange(torqueMax: string): number {
  return Math.max(0.01, readNumberText(torqueMax) ?? 1);
}

export function frameX(index: number, bufferLength: number, width: number): number {
  return 12 + ((width - 24) * index) / Math.max(1, bufferLength - 1);
}

/** Index of the first frame with torque cut off, or -1. */
export function stoMarkerIndex(frames: readonly Phase2Frame[]): number {
  return frames.findIndex((frame) => frame.sto_active);
}

function traces(torqueMax: string): Trace[] {
  const torque = torqueRange(torqueMax);
  return [
    { value: (f) => f.state_vector[0], band: 0, range: 1.5, color: "#34d399", dash: [] },
    { value: (f) => f.state_vector[1], band: 0, range: 1.5, color: "#67e8f9", dash: [] },
    { value: (f) => f.candidate_torque, band: 1, range: torque, color: "#fbbf24", dash: [5, 4] },
    { value: (f) => f.applied_torque, band: 1, range: torque, color: "#22d3ee", dash: [] },
    { value: (f) => f.barrier_value, band: 2, range: 2, color: "#facc15", dash: [] },
  ];
}

function drawGrid(ctx: TraceCanvas, width: number, height: number): void {
  const band = height / 3;
  ctx.fillStyle = "#020807";
  ctx.fillRect(0, 0, width, height);
  ctx.strokeStyle = "#17312c";
  ctx.lineWidth = 1;
  ctx.setLineDash([]);
  for (let i = 0; i <= 10; i++) strokeLine(ctx, [(width * i) / 10, 0], [(width * i) / 10, height]);
  for (let b = 0; b < 3; b++) strokeLine(ctx, [0, b * band + band - 1], [width, b * band + band - 1]);
}

function drawTrace(ctx: TraceCanvas, trace: Trace, picture: Phase2Picture, width: number, band: number) {
  const top = trace.band * band;
  const count = Math.min(picture.drawn, picture.frames.length);
  const points = picture.frames.slice(0, count).map((frame, i) => {
    const value = rationalValue(trace.value(frame));
    if (value === null) return null;
    const clamped = Math.min(trace.range, Math.max(-trace.range, value));
    return [
      frameX(i, picture.frames.length, width),
      top + band / 2 - (0.4 * band * clamped) / trace.range,
    ] as const;
  });
  ctx.strokeStyle = trace.color;
  ctx.lineWidth = 2;
  ctx.setLineDash(trace.dash);
  strokePolyline(ctx, points);
}

function drawStoMarker(ctx: TraceCanvas, picture: Phase2Picture, width: number, height: number) {
  const index = stoMarkerIndex(picture.frames);
  if (index < 0 || index >= picture.drawn) return;
  const x = frameX(index, picture.frames.length, width);
  ctx.strokeStyle = STO_MARKER_COLOR;
  ctx.lineWidth = 3;
  ctx.setLineDash([5, 3]);
  strokeLine(ctx, [x, 0], [x, height]);
  ctx.setLineDash([]);
  ctx.fillStyle = "#fca5a5";
  ctx.font = "bold 11px monospace";
  ctx.fillText(picture.stoLabel, Math.min(x + 5, width - 290), 18);
}

export function drawPhase2Trace(
  ctx: TraceCanvas,
  width: number,
  height: number,
  picture: Phase2Picture,
): void {
  const band = height / 3;
  drawGrid(ctx, width, height);
  for (const trace of traces(picture.torqueMax)) drawTrace(ctx, trace, picture, width, band);
  ctx.strokeStyle = "#f87171";
  ctx.lineWidth = 1;
  ctx.setLineDash([4, 4]);
  strokeLine(ctx, [0, 2 * band + band / 2], [width, 2 * band + band / 2]);
  ctx.setLineDash([]);
  drawStoMarker(ctx, picture, width, height);
}
