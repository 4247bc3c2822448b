// Human texts for a breached stopping-margin profile: the joined reasons and the banner line.
import type { FaultParams, Kinematics } from "./stoppingMargin";

export type Translate = (key: string, params?: Record<string, unknown>) => string;

export function breachText(params: FaultParams, kinematics: Kinematics, t: Translate): string {
  return kinematics.breachedReasons
    .map((reason) => {
      switch (reason) {
        case "can_latency":
          return t("studio.reasonCan", { value: params.canLatencyMs.toFixed(1) });
        case "radar_confidence":
          return t("studio.reasonRadar", { value: String(params.radarAccuracyPct) });
        case "road_friction":
          return t("studio.reasonFriction", { value: params.roadFrictionMu.toFixed(2) });
        case "longitudinal_margin":
          return t("studio.reasonLongitudinal", { value: params.longitudinalMarginM.toFixed(1) });
        case "stopping_margin":
          return t("studio.reasonStopping", { value: kinematics.stoppingMarginM.toFixed(2) });
      }
    })
    .join("; ");
}

/** The breach banner's first line: the collision bound wins over the list of input bounds. */
export function breachBannerText(params: FaultParams, kinematics: Kinematics, t: Translate): string {
  if (kinematics.isCollision) return t("studio.collisionBanner", { margin: String(kinematics.stoppingMarginM) });
  return t("studio.inputBanner", { reasons: breachText(params, kinematics, t) });
}

/** "+1.23" for zero and above, "n/a" without a number. */
export function signedResidual(value: number | null | undefined): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return "n/a";
  return `${value >= 0 ? "+" : ""}${value.toFixed(2)}`;
}
