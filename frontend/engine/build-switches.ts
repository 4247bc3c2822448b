/// <reference types="vite/client" />
// Build-time switches, read from the build environment (Vite exposes them with the VITE_
// prefix). A switch is on only when its value is exactly "1"; the shipped build sets none.

export type BuildSwitch = "TEMPORAL_BACKEND" | "CLOUD_PLAYGROUND";

export function isBuildSwitchOn(name: BuildSwitch): boolean {
  const env: Record<string, unknown> = import.meta.env ?? {};
  return env[`VITE_${name}`] === "1";
}
