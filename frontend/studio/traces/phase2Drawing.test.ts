import { describe, expect, it } from "vitest";
import { DEFAULT_PHASE2_PARAMS, runLocalPhase2Simulation, type Phase2Frame } from "../../engine";
import { drawPhase2Trace, frameX, torqueRange } from "./phase2Drawing";
import { RecordingCanvas } from "./recordingCanvas";

const W = 800;
const H = 150;
const base = runLocalPhase2Simulation(DEFAULT_PHASE2_PARAMS).frames;

/** The reference run with safe torque off latched from frame `from` on (never when null). */
function framesWithStoFrom(from: number | null): Phase2Frame[] {
  return base.map((frame, i) =>
    from !== null && i >= from
      ? { ...frame, sto_active: true, simplex_mode: "STO_TRIPPED" as const, barrier_value: null }
      : frame,
  );
}

function draw(frames: Phase2Frame[], drawn: number, torqueMax = "1") {
  const ctx = new RecordingCanvas();
  drawPhase2Trace(ctx, W, H, { frames, drawn, torqueMax, stoLabel: "STO request · sampled torque zero" });
  return ctx;
}

describe("phase-2 trace drawing", () => {
  it.each([
    ["never requested", null, 11, null],
    ["requested at the sixth frame, five drawn", 5, 5, null],
    ["requested at the sixth frame, six drawn", 5, 6, frameX(5, 11, W)],
    ["requested at the sixth frame, all drawn", 5, 11, frameX(5, 11, W)],
    ["requested at once, one drawn", 0, 1, 12],
  ])("STO marker when %s", (_case, stoFrom, drawn, markerX) => {
    const ctx = draw(framesWithStoFrom(stoFrom), drawn);
    const markers = ctx.strokes("#ef4444");
    const labels = ctx.texts().filter((t) => t.text === "STO request · sampled torque zero");
    if (markerX === null) {
      expect(markers).toEqual([]);
      expect(labels).toEqual([]);
      return;
    }
    expect(markers).toEqual([
      {
        kind: "stroke",
        runs: [
          [
            [markerX, 0],
            [markerX, H],
          ],
        ],
        color: "#ef4444",
        width: 3,
        dash: [5, 3],
      },
    ]);
    expect(labels).toMatchObject([
      { x: Math.min(markerX + 5, W - 290), y: 18, color: "#fca5a5", font: "bold 11px monospace" },
    ]);
  });

  it("places frames over the whole buffer and draws only the revealed ones", () => {
    const ctx = draw(base, 3);
    const angle = ctx.strokes("#34d399");
    expect(angle).toHaveLength(1);
    const xs = angle[0]!.runs.flat().map(([x]) => x);
    expect(xs).toEqual([12, 12 + 77.6, 12 + 155.2]);
    // 0.8 rad in the top band: centre 25, 0.4·50·0.8/1.5 above it.
    expect(angle[0]!.runs[0]![0]![1]).toBeCloseTo(25 - (0.4 * 50 * 0.8) / 1.5);
  });

  it("breaks the barrier line at a null value and keeps torques within their band", () => {
    const frames = base.map((frame, i) => ({
      ...frame,
      barrier_value: i === 2 ? null : frame.barrier_value,
      candidate_torque: { numerator: "7", denominator: "1" },
    }));
    const ctx = draw(frames, 5, "2");
    expect(ctx.strokes("#facc15")[0]!.runs.map((run) => run.length)).toEqual([2, 2]);
    const candidate = ctx.strokes("#fbbf24")[0]!;
    expect(candidate.dash).toEqual([5, 4]);
    // Clamped to the ceiling: 0.4 of the band above the middle band's centre.
    for (const [, y] of candidate.runs.flat()) expect(y).toBeCloseTo(75 - 20);
  });

  it("draws the background, grid and zero-barrier line under everything", () => {
    const ctx = draw(base, 0);
    expect(ctx.ops[0]).toEqual({ kind: "rect", x: 0, y: 0, w: W, h: H, color: "#020807" });
    const grid = ctx.strokes("#17312c");
    expect(grid.map((s) => s.runs[0]![0])).toEqual([
      ...Array.from({ length: 11 }, (_, i) => [i * 80, 0]),
      [0, 49],
      [0, 99],
      [0, 149],
    ]);
    expect(ctx.strokes("#f87171")).toMatchObject([
      {
        runs: [
          [
            [0, 125],
            [W, 125],
          ],
        ],
        dash: [4, 4],
      },
    ]);
  });

  it.each([
    ["1", 1],
    ["1/2", 0.5],
    ["0", 0.01],
    ["2.5", 2.5],
    ["", 1],
    ["ten", 1],
  ])("torque ceiling %j spans ±%f", (text, range) => {
    expect(torqueRange(text)).toBe(range);
  });
});
