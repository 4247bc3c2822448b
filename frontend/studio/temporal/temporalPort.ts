// The engine calls the temporal panel makes, gathered so tests can hand it their own.
import {
  cancelTemporalJob,
  formatApiError,
  getTemporalJob,
  getTemporalResult,
  listTemporalJobs,
  submitTemporalJob,
  temporalCapabilities,
} from "../../engine";

export interface TemporalPort {
  temporalCapabilities: typeof temporalCapabilities;
  listTemporalJobs: typeof listTemporalJobs;
  getTemporalJob: typeof getTemporalJob;
  getTemporalResult: typeof getTemporalResult;
  submitTemporalJob: typeof submitTemporalJob;
  cancelTemporalJob: typeof cancelTemporalJob;
  formatApiError: typeof formatApiError;
  newIdempotencyKey: () => string;
}

/** A random version-4 UUID; `randomUUID` exists only in secure contexts, the random bytes everywhere. */
export function randomUuid(): string {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export const ENGINE_TEMPORAL_PORT: TemporalPort = {
  temporalCapabilities,
  listTemporalJobs,
  getTemporalJob,
  getTemporalResult,
  submitTemporalJob,
  cancelTemporalJob,
  formatApiError,
  newIdempotencyKey: randomUuid,
};
