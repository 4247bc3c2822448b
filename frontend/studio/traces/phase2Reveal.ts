// The oscilloscope's clock, as plain steps over the display refresh times: how many frames to
// draw now, when the footer count and the frame rate change, and how streamed frames fill the
// buffer.
import type { Phase2Frame } from "../../engine";

export const DRAW_INTERVAL_MS = 1000 / 60;
export const REVEAL_INTERVAL_MS = 100;
const RATE_WINDOW_MS = 1000;

export interface RevealClock {
  firstRefresh: number | null;
  lastDraw: number | null;
  lastCountChange: number | null;
  shownCount: number;
  framesSinceRate: number;
  rateSince: number | null;
  shownRate: number;
}

export const INITIAL_REVEAL: RevealClock = {
  firstRefresh: null,
  lastDraw: null,
  lastCountChange: null,
  shownCount: 0,
  framesSinceRate: 0,
  rateSince: null,
  shownRate: 0,
};

export interface RevealStep {
  clock: RevealClock;
  /** Frames to draw at this refresh, or null when it is too soon to draw again. */
  draw: number | null;
}

/** A replayed result shows one frame at once, then one more every 100 ms; a stream shows all it has. */
export function framesToDraw(bufferLength: number, sinceFirstMs: number, streamed: boolean): number {
  if (streamed) return bufferLength;
  return Math.min(bufferLength, Math.max(1, Math.floor(sinceFirstMs / REVEAL_INTERVAL_MS) + 1));
}

function countAfterDraw(clock: RevealClock, now: number, drawn: number, bufferLength: number) {
  if (drawn === clock.shownCount) return {};
  const settled = clock.lastCountChange === null || now - clock.lastCountChange >= REVEAL_INTERVAL_MS;
  return settled || drawn === bufferLength ? { shownCount: drawn, lastCountChange: now } : {};
}

function rateAfterDraw(clock: RevealClock, now: number) {
  const since = clock.rateSince ?? now;
  const counted = clock.framesSinceRate + 1;
  if (now - since < RATE_WINDOW_MS) return { rateSince: since, framesSinceRate: counted };
  return { rateSince: now, framesSinceRate: 0, shownRate: Math.round((1000 * counted) / (now - since)) };
}

export function revealStep(
  clock: RevealClock,
  now: number,
  bufferLength: number,
  streamed: boolean,
): RevealStep {
  const firstRefresh = clock.firstRefresh ?? now;
  if (clock.lastDraw !== null && now - clock.lastDraw < DRAW_INTERVAL_MS)
    return { clock: { ...clock, firstRefresh }, draw: null };
  const draw = framesToDraw(bufferLength, now - firstRefresh, streamed);
  const next: RevealClock = {
    ...clock,
    firstRefresh,
    lastDraw: now,
    ...countAfterDraw(clock, now, draw, bufferLength),
    ...rateAfterDraw(clock, now),
  };
  return { clock: next, draw };
}

/** A frame with index 0 starts the trace again; a frame out of order is dropped (null). */
export function acceptStreamFrame(buffer: readonly Phase2Frame[], frame: Phase2Frame): Phase2Frame[] | null {
  if (frame.frame_index === 0) return [frame];
  if (frame.frame_index === buffer.length) return [...buffer, frame];
  return null;
}
