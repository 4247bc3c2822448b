// Times the UI creates itself: ISO 8601 UTC with milliseconds.
export function nowIso(): string {
  return new Date().toISOString();
}

export function nowMs(): number {
  return Date.now();
}

/** The fixed time of every fixture record. */
export const FIXTURE_TIME = "2026-09-25T00:00:00Z";
