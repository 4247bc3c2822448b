// Plays a finished run back at the sampling rate, the way the trace view animates it.
import type { Phase2EventCallback, Phase2FrameCallback, StopTelemetry } from "./events";
import type { Phase2Frame } from "./telemetry";

export const REPLAY_INTERVAL_MS = 100;

/** One frame per tick, then "complete". The frames are taken now; a later run does not change them. */
export function replayFrames(
  frames: readonly Phase2Frame[],
  onFrame: Phase2FrameCallback,
  onEvent?: Phase2EventCallback,
): StopTelemetry {
  const queue = [...frames];
  let next = 0;
  let stopped = false;
  const timer = setInterval(() => {
    if (next < queue.length) onFrame(queue[next++]);
    if (next >= queue.length && !stopped) {
      stopped = true;
      clearInterval(timer);
      onEvent?.("complete");
    }
  }, REPLAY_INTERVAL_MS);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}
