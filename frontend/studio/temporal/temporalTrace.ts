// The replay trace of a temporal result as the panel shows it: the two-signal step chart when
// every observation carries boolean "fault" and "safe" outputs, and one text row per observation.
import type { TemporalObservation } from "../../engine/records/temporal";

export const CHART_WIDTH = 330;
export const CHART_HEIGHT = 70;

export interface ChartSignal {
  name: "fault" | "safe";
  colour: string;
  /** SVG polyline points: the value holds until the next observation's x. */
  points: string;
}

const SIGNALS = [
  { name: "fault", colour: "#fbbf24", high: 5, low: 25 },
  { name: "safe", colour: "#a5b4fc", high: 35, low: 55 },
] as const;

function booleanOutput(observation: TemporalObservation, name: string): boolean | undefined {
  const output = Array.isArray(observation.outputs)
    ? observation.outputs.find((o) => o.name === name)
    : undefined;
  return typeof output?.value === "boolean" ? output.value : undefined;
}

function stepPoints(xs: number[], ys: number[]): string {
  const points: string[] = [];
  xs.forEach((x, i) => {
    if (i > 0) points.push(`${x},${ys[i - 1]}`);
    points.push(`${x},${ys[i]}`);
  });
  return points.join(" ");
}

/** Null unless every observation has both boolean outputs. */
export function replayChart(observations: readonly TemporalObservation[]): ChartSignal[] | null {
  if (observations.length === 0) return null;
  const n = observations.length;
  const xs = observations.map((_, i) => (CHART_WIDTH * i) / Math.max(1, n - 1));
  const signals: ChartSignal[] = [];
  for (const signal of SIGNALS) {
    const values = observations.map((o) => booleanOutput(o, signal.name));
    if (values.some((v) => v === undefined)) return null;
    const ys = values.map((v) => (v ? signal.high : signal.low));
    signals.push({ name: signal.name, colour: signal.colour, points: stepPoints(xs, ys) });
  }
  return signals;
}

export interface TraceRow {
  tickTime: string;
  stateOutput: string;
  deadline: string;
  source: { label: string; json: string } | null;
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null;
}

function stateOutputText(o: TemporalObservation): string {
  if (present(o.outputs)) return JSON.stringify(o.outputs);
  if (present(o.state)) return JSON.stringify(o.state);
  return JSON.stringify({
    position: o.position,
    velocity: o.velocity,
    measured_acceleration: o.measured_acceleration,
    failed_rows: o.failed_rows,
  });
}

function deadlineText(o: TemporalObservation): string {
  if (present(o.oldest_deadline)) return String(o.oldest_deadline);
  if (present(o.new_deadline)) return String(o.new_deadline);
  return "—";
}

export function traceRow(o: TemporalObservation): TraceRow {
  const source = o.incoming?.source;
  return {
    tickTime: `${o.tick} / ${o.time_seconds}`,
    stateOutput: stateOutputText(o),
    deadline: deadlineText(o),
    source: source
      ? {
          label: `${source.document_id}:${source.start}–${source.end}`,
          json: JSON.stringify(source, null, 2),
        }
      : null,
  };
}
