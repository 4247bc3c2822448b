import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { RecordingContext } from "../../test/recordingContext";
import { SignalOscilloscope } from "./SignalOscilloscope";

let contexts: RecordingContext[] = [];

beforeEach(() => {
  contexts = [];
  vi.useFakeTimers({ toFake: ["requestAnimationFrame", "cancelAnimationFrame", "performance", "Date"] });
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function () {
    const ctx = new RecordingContext();
    contexts.push(ctx);
    return ctx as unknown as CanvasRenderingContext2D;
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function scope(props: { nodeId: string; statement?: string; status: string }) {
  const element = (p: typeof props) => (
    <I18nProvider>
      <SignalOscilloscope nodeId={p.nodeId} statement={p.statement ?? ""} status={p.status} />
    </I18nProvider>
  );
  const view = render(element(props));
  return { ...view, update: (next: typeof props) => view.rerender(element(next)) };
}

const lastJitterColour = () => {
  const strokes = contexts.flatMap((c) => c.strokes).filter((s) => s.points.length === 330);
  return strokes.at(-1)?.strokeStyle;
};

describe("signal oscilloscope", () => {
  it("shows a timing node as an unproven jitter trace with its legend and fixed figures", () => {
    scope({ nodeId: "Sn-CAN-LATENCY", status: "UNPROVEN" });
    const root = screen.getByTestId("signal-oscilloscope");
    expect(root).toHaveTextContent("Synthetic demo · not live telemetry");
    expect(root).toHaveTextContent("Synthetic signal oscilloscope (60 FPS)");
    expect(screen.getByTestId("signal-oscilloscope-fps")).toHaveTextContent("60 FPS");
    expect(root).toHaveTextContent("100 Hz");
    expect(root).toHaveTextContent("Jitter trace");
    expect(root).toHaveTextContent("10 ms FTTI limit");
    expect(root).toHaveTextContent("P99 latency2.4 ms");
    expect(root).toHaveTextContent("Jitter±0.15 ms");
    expect(root).toHaveTextContent("Packet loss0.00 %");
    expect(screen.getByTestId("signal-oscilloscope-dot")).toHaveClass("signal-scope__dot--red");
    const canvas = screen.getByTestId("signal-oscilloscope-canvas");
    expect(canvas).toHaveAttribute("width", "330");
    expect(canvas).toHaveAttribute("height", "130");
  });

  it.each([
    ["Sn-RADAR", "PROVEN", ["Raw noise", "EKF filtered"]],
    ["Sn-DECEL-LIMIT", "PROVEN", ["ESP pressure plateau"]],
    ["Sn-PROOF", "PARTIAL", ["Confidence signal"]],
  ])("gives %s its legend", (nodeId, status, legend) => {
    scope({ nodeId, status });
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual(legend);
    expect(screen.getByTestId("signal-oscilloscope-dot")).not.toHaveClass("signal-scope__dot--red");
  });

  it("redraws on every refresh, shows the counted rate and stops when it goes", async () => {
    const view = scope({ nodeId: "Sn-CAN-LATENCY", status: "UNPROVEN" });
    await act(async () => {
      vi.advanceTimersByTime(1100);
    });
    const ctx = contexts[0];
    const frames = ctx.fills.filter((f) => f.kind === "rect").length;
    expect(frames).toBeGreaterThan(50);
    const shown = Number(screen.getByTestId("signal-oscilloscope-fps").textContent?.replace(" FPS", ""));
    expect(shown).toBeGreaterThan(50);
    expect(shown).toBeLessThan(70);
    expect(lastJitterColour()).toBe("#EF4444");

    view.update({ nodeId: "Sn-CAN-LATENCY", status: "PROVEN" });
    await act(async () => {
      vi.advanceTimersByTime(50);
    });
    expect(lastJitterColour()).toBe("#10B981");

    view.unmount();
    const drawn = contexts.reduce((n, c) => n + c.fills.length, 0);
    vi.advanceTimersByTime(500);
    expect(contexts.reduce((n, c) => n + c.fills.length, 0)).toBe(drawn);
  });
});
