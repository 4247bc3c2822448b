import { describe, expect, it } from "vitest";
import { DEFAULT_PHASE2_PARAMS, runLocalPhase2Simulation } from "../../engine";
import { acceptStreamFrame, INITIAL_REVEAL, revealStep, type RevealClock } from "./phase2Reveal";

const frames = runLocalPhase2Simulation(DEFAULT_PHASE2_PARAMS).frames;

/** Runs the clock over refresh times and reports what each refresh did. */
function replay(times: number[], bufferLength: number, streamed = false) {
  let clock: RevealClock = INITIAL_REVEAL;
  return times.map((now) => {
    const step = revealStep(clock, now, bufferLength, streamed);
    clock = step.clock;
    return { now, draw: step.draw, shown: clock.shownCount, rate: clock.shownRate };
  });
}

describe("phase-2 reveal clock", () => {
  it("reveals one frame at once, then one every 100 ms", () => {
    const steps = replay([1000, 1050, 1099, 1120, 1550, 2000, 2400], 11);
    expect(steps.map((s) => s.draw)).toEqual([1, 1, 1, 2, 6, 11, 11]);
    expect(steps.at(-1)!.shown).toBe(11);
  });

  it("draws at most 60 times a second", () => {
    const steps = replay([0, 10, 16, 17, 20, 34], 11);
    expect(steps.map((s) => s.draw !== null)).toEqual([true, false, false, true, false, true]);
  });

  it("holds the footer count for 100 ms, except for the last frame", () => {
    let clock: RevealClock = {
      ...INITIAL_REVEAL,
      firstRefresh: 0,
      lastDraw: 0,
      lastCountChange: 0,
      shownCount: 1,
    };
    clock = revealStep(clock, 100, 11, true).clock;
    expect(clock.shownCount).toBe(11);
    clock = revealStep({ ...clock, shownCount: 3, lastCountChange: 90 }, 120, 5, true).clock;
    expect(clock.shownCount).toBe(5);
    clock = revealStep({ ...clock, shownCount: 3, lastCountChange: 100 }, 150, 6, false).clock;
    expect(clock.shownCount).toBe(3);
  });

  it("measures the drawing rate once a second", () => {
    const times = Array.from({ length: 61 }, (_, i) => i * 20);
    const steps = replay(times, 11);
    // 51 drawings from 0 to 1000 ms inclusive; the rate shows only once that second is full.
    expect(steps[49]!.rate).toBe(0);
    expect(steps[50]!.rate).toBe(51);
    expect(steps[60]!.rate).toBe(51);
  });

  it("shows a stream's whole buffer at once", () => {
    expect(replay([0], 4, true)[0]!.draw).toBe(4);
    expect(replay([0], 0, true)[0]!.draw).toBe(0);
  });

  it.each([
    ["the next frame is appended", [0, 1], 2, [0, 1, 2]],
    ["a frame with index 0 starts again", [0, 1, 2], 0, [0]],
    ["a frame that skips ahead is dropped", [0, 1], 3, null],
    ["a repeated frame is dropped", [0, 1], 1, null],
    ["a first frame other than 0 is dropped", [], 1, null],
  ])("stream buffer: %s", (_case, held, incoming, expected) => {
    const buffer = held.map((i) => frames[i]!);
    const next = acceptStreamFrame(buffer, frames[incoming]!);
    expect(next === null ? null : next.map((f) => f.frame_index)).toEqual(expected);
  });
});
