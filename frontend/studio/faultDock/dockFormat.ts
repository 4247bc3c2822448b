// Texts and flags of the fault dock's cards, kept apart from the view so they can be tested.
import type { FaultParams, Kinematics } from "../scenario/stoppingMargin";
import { BOUNDS } from "../scenario/stoppingMargin";

export interface FaultSlider {
  field: keyof FaultParams;
  labelKey: string;
  testId: string;
  min: number;
  max: number;
  step: number;
  format(value: number): string;
  endLabels: [string, string];
  breached(value: number): boolean;
}

export const DOCK_SLIDERS: readonly FaultSlider[] = [
  {
    field: "canLatencyMs",
    labelKey: "dock.canLatency",
    testId: "slider-can-latency",
    min: 2,
    max: 15,
    step: 0.5,
    format: (v) => `${v.toFixed(1)} ms`,
    endLabels: ["2.0 ms", "15.0 ms"],
    breached: (v) => v > BOUNDS.maxCanLatencyMs,
  },
  {
    field: "longitudinalMarginM",
    labelKey: "dock.longitudinalMargin",
    testId: "slider-longitudinal-margin",
    min: 1,
    max: 8,
    step: 0.1,
    format: (v) => `${v.toFixed(1)} m`,
    endLabels: ["1.0 m", "8.0 m"],
    breached: (v) => v < BOUNDS.minLongitudinalMarginM,
  },
  {
    field: "roadFrictionMu",
    labelKey: "dock.surfaceFriction",
    testId: "slider-road-friction",
    min: 0.3,
    max: 0.85,
    step: 0.01,
    format: (v) => `μ = ${v.toFixed(2)}`,
    endLabels: ["0.30", "0.85"],
    breached: (v) => v < BOUNDS.minFriction,
  },
];

export function marginText(margin: number): string {
  return `${margin > 0 ? "+" : ""}${margin.toFixed(1)} m`;
}

export function distancesText(k: Kinematics): string {
  return `${k.reactionDistM.toFixed(2)} m · ${k.brakingDistM.toFixed(2)} m · ${k.decelMps2.toFixed(2)} m/s²`;
}

/** Text of a checked envelope badge, or null when the candidate has no such number. */
export function envelopeValue(value: number | null | undefined, unit: string): string | null {
  return typeof value === "number" && Number.isFinite(value) ? `${value.toFixed(1)} ${unit}` : null;
}

export type DockTone = "alert" | "ok" | undefined;

export function dockTone(isBreached: boolean, isRepaired: boolean): DockTone {
  if (isRepaired) return "ok";
  return isBreached ? "alert" : undefined;
}
