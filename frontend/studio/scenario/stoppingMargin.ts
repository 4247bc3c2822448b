// The emergency-braking stopping-margin model of the openPilot fixture: four fault parameters
// in, the margin left in front of the obstacle and the bounds it breaches out.

export interface FaultParams {
  canLatencyMs: number;
  longitudinalMarginM: number;
  radarAccuracyPct: number;
  roadFrictionMu: number;
}

export const NOMINAL_FAULT_PARAMS: Readonly<FaultParams> = Object.freeze({
  canLatencyMs: 2,
  longitudinalMarginM: 5,
  radarAccuracyPct: 99,
  roadFrictionMu: 0.85,
});

export type BreachReason = "can_latency" | "radar_confidence" | "road_friction" | "longitudinal_margin" | "stopping_margin";

export interface Kinematics {
  stoppingMarginM: number;
  reactionDistM: number;
  brakingDistM: number;
  decelMps2: number;
  isBreached: boolean;
  isCollision: boolean;
  breachedReasons: BreachReason[];
}

const NOMINAL_SPEED_KPH = 100;
/** Distance the fixture's obstacle stands ahead, before the declared longitudinal margin. */
const OBSTACLE_BASE_M = 61.63;
const MAX_DECEL_MPS2 = 6.5;
const GRAVITY = 9.81;
const BRAKE_DELAY_MS = 50;

export const BOUNDS = Object.freeze({
  maxCanLatencyMs: 5,
  minRadarAccuracyPct: 90,
  minFriction: 0.6,
  minLongitudinalMarginM: 3.5,
  minStoppingMarginM: 1.5,
});

const round2 = (x: number) => Math.round(x * 100) / 100;

/** Sensor pipeline latency the fixture derives from the radar's accuracy. */
export function sensorLatencyMs(radarAccuracyPct: number): number {
  return (100 - radarAccuracyPct) * 5 + 50;
}

export function obstacleDistanceM(longitudinalMarginM: number): number {
  return OBSTACLE_BASE_M + longitudinalMarginM;
}

/** `clampedSpeedKph` is the applied repair's speed; null drives at the nominal 100 km/h. */
export function computeKinematics(params: FaultParams, clampedSpeedKph: number | null = null): Kinematics {
  const v = (clampedSpeedKph ?? NOMINAL_SPEED_KPH) / 3.6;
  const reactionMs = params.canLatencyMs + sensorLatencyMs(params.radarAccuracyPct) + BRAKE_DELAY_MS;
  const reactionDist = (v * reactionMs) / 1000;
  const decel = Math.min(MAX_DECEL_MPS2, GRAVITY * params.roadFrictionMu);
  const brakingDist = (v * v) / (2 * decel);
  const margin = round2(obstacleDistanceM(params.longitudinalMarginM) - (reactionDist + brakingDist));

  const reasons: BreachReason[] = [];
  if (params.canLatencyMs > BOUNDS.maxCanLatencyMs) reasons.push("can_latency");
  if (params.radarAccuracyPct < BOUNDS.minRadarAccuracyPct) reasons.push("radar_confidence");
  if (params.roadFrictionMu < BOUNDS.minFriction) reasons.push("road_friction");
  if (params.longitudinalMarginM < BOUNDS.minLongitudinalMarginM) reasons.push("longitudinal_margin");
  if (margin < BOUNDS.minStoppingMarginM) reasons.push("stopping_margin");

  return {
    stoppingMarginM: margin,
    reactionDistM: round2(reactionDist),
    brakingDistM: round2(brakingDist),
    decelMps2: round2(decel),
    isBreached: reasons.length > 0,
    isCollision: margin <= 0,
    breachedReasons: reasons,
  };
}
