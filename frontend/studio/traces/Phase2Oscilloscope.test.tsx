import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_PHASE2_PARAMS, runLocalPhase2Simulation, type Phase2Frame } from "../../engine";
import { I18nProvider } from "../../i18n";
import { Phase2Oscilloscope, type Phase2Subscribe } from "./Phase2Oscilloscope";
import { RecordingCanvas } from "./recordingCanvas";

const telemetry = runLocalPhase2Simulation(DEFAULT_PHASE2_PARAMS);
let contexts: Map<HTMLCanvasElement, RecordingCanvas>;

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"],
  });
  contexts = new Map();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    const ctx = contexts.get(this) ?? new RecordingCanvas();
    contexts.set(this, ctx);
    return ctx as unknown as CanvasRenderingContext2D;
  } as unknown as HTMLCanvasElement["getContext"]);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function footer(): string {
  return screen.getByTestId("phase2-sample-count").textContent ?? "";
}

function visibleCanvas(): RecordingCanvas | undefined {
  return contexts.get(screen.getByTestId("phase2-wave-canvas") as HTMLCanvasElement);
}

async function advance(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("phase-2 oscilloscope", () => {
  it("waits for telemetry and draws nothing without a result", async () => {
    render(
      <I18nProvider>
        <Phase2Oscilloscope telemetry={null} torqueMax="1" />
      </I18nProvider>,
    );
    await advance(500);
    expect(footer()).toBe("Waiting for telemetry");
    expect(visibleCanvas()?.ops ?? []).toEqual([]);
  });

  it("reveals an 11-frame result over about a second and copies whole pictures", async () => {
    render(
      <I18nProvider>
        <Phase2Oscilloscope telemetry={telemetry} torqueMax="1" />
      </I18nProvider>,
    );
    await advance(20);
    expect(footer()).toBe("1/11 samples · web_demo_unchecked/1");
    await advance(480);
    // Five frames are drawn by now; the footer may lag one 100 ms step behind.
    expect(footer()).toMatch(/^[4-6]\/11 samples/);
    await advance(600);
    expect(footer()).toBe("11/11 samples · web_demo_unchecked/1");
    const visible = visibleCanvas()!;
    // The visible canvas only ever receives finished pictures.
    expect(new Set(visible.ops.map((op) => op.kind))).toEqual(new Set(["copy"]));
    expect(visible.ops.length).toBeLessThanOrEqual(Math.ceil(1100 / (1000 / 60)) + 1);
  });

  it("starts a streamed trace again at frame 0 and drops a frame that skips ahead", async () => {
    let push: (frame: Phase2Frame) => void = () => undefined;
    const stop = vi.fn();
    const subscribe: Phase2Subscribe = (onFrame) => {
      push = onFrame;
      return stop;
    };
    const { unmount } = render(
      <I18nProvider>
        <Phase2Oscilloscope telemetry={telemetry} torqueMax="1" subscribe={subscribe} />
      </I18nProvider>,
    );
    const frame = (i: number) => telemetry.frames[i]!;
    [0, 1, 2].forEach((i) => push(frame(i)));
    await advance(200);
    expect(footer()).toBe("3/11 samples · web_demo_unchecked/1");
    push(frame(5));
    await advance(200);
    expect(footer()).toBe("3/11 samples · web_demo_unchecked/1");
    push(frame(0));
    await advance(200);
    expect(footer()).toBe("1/11 samples · web_demo_unchecked/1");
    unmount();
    expect(stop).toHaveBeenCalledOnce();
  });
});
