import { describe, expect, it } from "vitest";
import { readRationalText } from "./rationalText";
import { RecordingCanvas } from "./recordingCanvas";
import { drawServoPlot, servoPoints, type ServoSample } from "./servoDrawing";

const W = 400;
const H = 130;

function plot(samples: ServoSample[], torqueMaxNm = 1) {
  const ctx = new RecordingCanvas();
  drawServoPlot(ctx, W, H, servoPoints(samples), torqueMaxNm);
  return ctx;
}

const SERIES = ["#22d3ee", "#34d399", "#a78bfa"];

/** A series' runs to 1e-6 px, so float noise does not count. */
function runsOf(ctx: RecordingCanvas, color: string) {
  return ctx.strokes(color)[0]!.runs.map((run) => run.map(([x, y]) => [+x.toFixed(6), +y.toFixed(6)]));
}
const px = (value: number) => +value.toFixed(6);

describe("servo sample plot drawing", () => {
  it("without samples draws only the background, grid, limit lines and labels", () => {
    const ctx = plot([], 2);
    expect(ctx.ops[0]).toEqual({ kind: "rect", x: 0, y: 0, w: W, h: H, color: "#020617" });
    expect(ctx.strokes("#1e293b").map((s) => s.runs[0]![0]![0])).toEqual([
      36, 106.8, 177.6, 248.4, 319.2, 390,
    ]);
    const limits = ctx.strokes("#ef4444");
    expect(limits.map((s) => s.dash)).toEqual([
      [5, 4],
      [5, 4],
      [5, 4],
    ]);
    expect(limits.map((s) => s.runs[0]![0]![1])).toEqual([
      0.29 * H - 0.17 * H,
      0.29 * H + 0.17 * H,
      0.72 * H - 0.16 * H,
    ]);
    expect(ctx.texts().map((t) => [t.text, t.x])).toEqual([
      ["±0.05 rad", 40],
      ["τmax 2 N·m", 40],
      ["100 ms FTTI", 390 - 105],
    ]);
    for (const color of SERIES) expect(ctx.strokes(color)).toEqual([]);
    expect(ctx.ops).toHaveLength(1 + 6 + 3 + 3);
  });

  it("drops samples outside the 100 ms window or with an unreadable time", () => {
    const ctx = plot([
      { timeSeconds: "1/5", angleErrorRad: "1/100", torqueNm: "1/2" },
      { timeSeconds: "1/0", angleErrorRad: "1/100", torqueNm: "1/2" },
      { timeSeconds: "-1/100", angleErrorRad: "1/100", torqueNm: "1/2" },
    ]);
    for (const color of SERIES) expect(ctx.strokes(color)[0]?.runs.flat() ?? []).toEqual([]);
  });

  it("places kept samples on their axes and leaves gaps at unreadable values", () => {
    const ctx = plot(
      [
        { timeSeconds: "0", angleErrorRad: "1/20", torqueNm: "1", torqueSlewNmPerSecond: "10" },
        { timeSeconds: "1/20", angleErrorRad: "x", torqueNm: "1/0" },
        { timeSeconds: "1/10", angleErrorRad: "-1/20", torqueNm: "0" },
      ],
      2,
    );
    const span = W - 10 - 36;
    const k = (0.16 * H) / 2;
    expect(runsOf(ctx, "#22d3ee")).toEqual([
      [[36, px(0.29 * H - 0.17 * H)]],
      [[36 + span, px(0.29 * H + 0.17 * H)]],
    ]);
    expect(runsOf(ctx, "#34d399")).toEqual([[[36, px(0.72 * H - k)]], [[36 + span, px(0.72 * H)]]]);
    expect(runsOf(ctx, "#a78bfa")).toEqual([[[36, px(0.72 * H - 10 * 0.02 * k)]]]);
  });

  it.each([
    ["3/4", 0.75],
    ["-7", -7],
    ["0/5", 0],
    ["1/0", null],
    ["1/-2", null],
    ["1/2/3", null],
    ["0.5", null],
    ["+1", null],
    ["", null],
    ["1".repeat(400), null],
  ])("reads %j as %s", (text, value) => {
    expect(readRationalText(text)).toBe(value);
  });
});
