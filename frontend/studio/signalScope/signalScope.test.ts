import { describe, expect, it } from "vitest";
import { RecordingContext } from "../../test/recordingContext";
import { signalCategory } from "./signalCategory";
import { countFrame, drawSignalFrame, traceFormulas, type SignalFrame } from "./signalDrawing";

describe("signal category", () => {
  it.each([
    ["Sn-RADAR", "", "perception"],
    ["Sn-FRONT-CAM", "", "perception"],
    ["Sn-1", "Radar fusion confidence", "perception"],
    ["Sn-1", "Kamera algılama", "perception"],
    ["Sn-CAN-LATENCY", "", "timing"],
    ["Sn-1", "Bus gecikme budget", "timing"],
    ["Sn-1", "Timing analysis of the loop", "timing"],
    ["Sn-DECEL-LIMIT", "", "actuator"],
    ["Sn-1", "Fren basıncı", "actuator"],
    ["Sn-1", "Brake pressure test", "actuator"],
    ["Sn-radar", "Proof of convergence", "general"],
    ["Sn-LOG", "", "general"],
  ])("%s / %j is %s", (id, statement, category) => {
    expect(signalCategory(id, statement)).toBe(category);
  });
});

const frame = (over: Partial<SignalFrame>): SignalFrame => ({
  width: 330,
  height: 130,
  category: "general",
  status: "PROVEN",
  phase: 0,
  fttiLabel: "FTTI SAFETY LIMIT: 10.0 ms",
  ...over,
});

function draw(over: Partial<SignalFrame>): RecordingContext {
  const ctx = new RecordingContext();
  drawSignalFrame(ctx, frame(over));
  return ctx;
}

/** The traces: strokes that run across every column of the canvas. */
function traces(ctx: RecordingContext) {
  return ctx.strokes.filter((s) => s.points.length === 330);
}

describe("signal frame", () => {
  it("fills the background and draws the grid and centre line", () => {
    const ctx = draw({});
    expect(ctx.fills[0]).toMatchObject({ kind: "rect", fillStyle: "#020807", args: [0, 0, 330, 130] });
    const grid = ctx.strokes.filter((s) => s.strokeStyle === "rgba(16, 185, 129, 0.08)");
    const vertical = grid.filter((s) => s.points[0][0] === s.points[1][0]).map((s) => s.points[0][0]);
    const horizontal = grid.filter((s) => s.points[0][1] === s.points[1][1]).map((s) => s.points[0][1]);
    expect(vertical).toEqual([0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325]);
    expect(horizontal).toEqual([0, 20, 40, 60, 80, 100, 120]);
    const centre = ctx.strokes.filter((s) => s.strokeStyle === "rgba(16, 185, 129, 0.25)");
    expect(centre.map((s) => s.points)).toEqual([
      [
        [0, 65],
        [330, 65],
      ],
    ]);
  });

  it("draws the perception traces: noisy raw around the filtered sine", () => {
    const [raw, filtered] = traces(draw({ category: "perception", phase: 1 }));
    expect(raw).toMatchObject({ strokeStyle: "rgba(6, 182, 212, 0.75)", lineWidth: 1.5, shadowBlur: 0 });
    expect(filtered).toMatchObject({ strokeStyle: "#10B981", lineWidth: 2.5, shadowBlur: 8 });
    const x = 40;
    expect(filtered.points[x][1]).toBeCloseTo(65 + 0.28 * 130 * Math.sin((x + 30) * 0.03), 9);
    const noise = 12 * Math.sin(12.3 * x + 5) * Math.cos(7.1 * x - 3);
    expect(raw.points[x][1] - filtered.points[x][1]).toBeCloseTo(noise, 9);
  });

  it("shows the unproven timing jitter in red, crossing the dashed FTTI line", () => {
    const ctx = draw({ category: "timing", status: "UNPROVEN" });
    const limit = ctx.strokes.find((s) => s.dash.join("/") === "4/4");
    expect(limit).toMatchObject({
      strokeStyle: "#EF4444",
      points: [
        [0, 32.5],
        [330, 32.5],
      ],
    });
    expect(ctx.fills.find((f) => f.kind === "text")).toMatchObject({
      args: ["FTTI SAFETY LIMIT: 10.0 ms", 8, 28.5],
      font: "9px monospace",
    });
    const [jitter] = traces(ctx);
    expect(jitter).toMatchObject({ strokeStyle: "#EF4444", lineWidth: 2, shadowBlur: 6, dash: [] });
    expect(Math.min(...jitter.points.map((p) => p[1]))).toBeLessThan(32.5);
  });

  it("keeps a proven timing jitter green, low and below the FTTI line", () => {
    const [jitter] = traces(draw({ category: "timing", status: "PROVEN" }));
    expect(jitter.strokeStyle).toBe("#10B981");
    const ys = jitter.points.map((p) => p[1]);
    expect(Math.min(...ys)).toBeGreaterThanOrEqual(0.7 * 130 - 12);
    expect(Math.max(...ys)).toBeLessThanOrEqual(0.7 * 130 + 12);
  });

  it.each([
    ["actuator", "#A855F7", 2.5, 8, (x: number, r: number) => 0.65 * 130 + 3 * Math.sin(0.4 * x + 8 * r)],
    ["general", "#38BDF8", 2, 0, (x: number, r: number) => 65 + 0.2 * 130 * Math.sin(0.05 * x + 2 * r)],
  ] as const)("draws the %s trace", (category, colour, width, glow, y) => {
    const ctx = draw({ category, phase: 0.08 });
    const drawn = traces(ctx);
    expect(drawn).toHaveLength(1);
    expect(drawn[0]).toMatchObject({ strokeStyle: colour, lineWidth: width, shadowBlur: glow });
    for (const x of [0, 17, 329]) expect(drawn[0].points[x]).toEqual([x, y(x, 0.08)]);
    expect(ctx.fills.some((f) => f.kind === "text")).toBe(false);
  });

  it("moves with the phase", () => {
    const [before] = traceFormulas({ height: 130, category: "general", status: "", phase: 0 });
    const [after] = traceFormulas({ height: 130, category: "general", status: "", phase: 0.04 });
    expect(before(10)).not.toBeCloseTo(after(10), 6);
  });
});

describe("frame rate", () => {
  it("reports the refreshes counted once a second has passed and starts again", () => {
    let counter = { frames: 0, since: 0 };
    const rates: number[] = [];
    for (let now = 16; now <= 2100; now += 16) {
      const counted = countFrame(counter, now);
      counter = counted.counter;
      if (counted.rate !== undefined) rates.push(counted.rate);
    }
    expect(rates).toEqual([63, 63]);
  });
});
