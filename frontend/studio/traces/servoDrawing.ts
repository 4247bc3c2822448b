// The servo sample plot: angle error around its own axis, torque and torque slew around the
// torque axis, with the ±0.05 rad and torque-ceiling limits and the 100 ms FTTI window.
import { readRationalText } from "./rationalText";
import { strokeLine, strokePolyline, type TraceCanvas } from "./traceCanvas";

export interface ServoSample {
  timeSeconds: string;
  angleErrorRad: string;
  torqueNm: string;
  torqueSlewNmPerSecond?: string;
}

export interface ServoPoint {
  time: number;
  angle: number | null;
  torque: number | null;
  slew: number | null;
}

const LEFT = 36;
const WINDOW_S = 0.1;
const ANGLE_LIMIT_RAD = 0.05;

/** The samples the plot can place: a readable time inside the 100 ms window. */
export function servoPoints(samples: readonly ServoSample[]): ServoPoint[] {
  const points: ServoPoint[] = [];
  for (const sample of samples) {
    const time = readRationalText(sample.timeSeconds);
    if (time === null || time < 0 || time > WINDOW_S) continue;
    const slew = sample.torqueSlewNmPerSecond;
    points.push({
      time,
      angle: readRationalText(sample.angleErrorRad),
      torque: readRationalText(sample.torqueNm),
      slew: slew === undefined ? null : readRationalText(slew),
    });
  }
  return points;
}

function frame(width: number, height: number, torqueMaxNm: number) {
  const right = width - 10;
  return {
    right,
    span: Math.max(1, right - LEFT),
    angleAxis: 0.29 * height,
    torqueAxis: 0.72 * height,
    torqueScale: (0.16 * height) / Math.max(torqueMaxNm, 0.01),
  };
}

function drawLimits(ctx: TraceCanvas, width: number, height: number, torqueMaxNm: number): void {
  const f = frame(width, height, torqueMaxNm);
  ctx.strokeStyle = "#1e293b";
  ctx.lineWidth = 1;
  ctx.setLineDash([]);
  for (let i = 0; i <= 5; i++)
    strokeLine(ctx, [LEFT + (i * f.span) / 5, 12], [LEFT + (i * f.span) / 5, height - 18]);
  ctx.strokeStyle = "#ef4444";
  ctx.setLineDash([5, 4]);
  const torqueLimit = f.torqueAxis - 0.16 * height;
  for (const y of [f.angleAxis - 0.17 * height, f.angleAxis + 0.17 * height, torqueLimit])
    strokeLine(ctx, [LEFT, y], [f.right, y]);
  ctx.setLineDash([]);
  ctx.fillStyle = "#94a3b8";
  ctx.font = "11px monospace";
  ctx.fillText("±0.05 rad", 40, 20);
  ctx.fillText(`τmax ${torqueMaxNm} N·m`, 40, torqueLimit - 4);
  ctx.fillText("100 ms FTTI", Math.max(LEFT, f.right - 105), height - 4);
}

export function drawServoPlot(
  ctx: TraceCanvas,
  width: number,
  height: number,
  points: readonly ServoPoint[],
  torqueMaxNm: number,
): void {
  ctx.fillStyle = "#020617";
  ctx.fillRect(0, 0, width, height);
  drawLimits(ctx, width, height, torqueMaxNm);
  const f = frame(width, height, torqueMaxNm);
  const x = (time: number) => LEFT + (time * f.span) / WINDOW_S;
  const series: [string, (p: ServoPoint) => number | null, number, number][] = [
    ["#22d3ee", (p) => p.angle, f.angleAxis, (0.17 * height) / ANGLE_LIMIT_RAD],
    ["#34d399", (p) => p.torque, f.torqueAxis, f.torqueScale],
    ["#a78bfa", (p) => p.slew, f.torqueAxis, 0.02 * f.torqueScale],
  ];
  if (points.length === 0) return;
  ctx.lineWidth = 2;
  for (const [color, value, axis, scale] of series) {
    ctx.strokeStyle = color;
    strokePolyline(
      ctx,
      points.map((p) => {
        const v = value(p);
        return v === null ? null : ([x(p.time), axis - v * scale] as const);
      }),
    );
  }
}
