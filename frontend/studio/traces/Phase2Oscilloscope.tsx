// The phase-2 run as a three-band oscilloscope. Each picture is drawn off screen and copied in
// one step, so the visible canvas never shows a half-drawn frame.
import { useEffect, useRef, useState } from "react";
import type { Phase2Frame, Phase2Telemetry, StopTelemetry } from "../../engine";
import { STUDIO_I18N, useI18n } from "../../i18n";
import { drawPhase2Trace, PHASE2_CANVAS_HEIGHT, PHASE2_CANVAS_WIDTH } from "./phase2Drawing";
import { acceptStreamFrame, INITIAL_REVEAL, revealStep } from "./phase2Reveal";
import { Phase2Legend } from "./Phase2Legend";

export type Phase2Subscribe = (onFrame: (frame: Phase2Frame) => void) => StopTelemetry;

export interface Phase2OscilloscopeProps {
  telemetry: Phase2Telemetry | null;
  torqueMax: string;
  /** Live frames instead of the result's own; only the hosted playground passes it. */
  subscribe?: Phase2Subscribe;
}

function offscreenCanvas(): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = PHASE2_CANVAS_WIDTH;
  canvas.height = PHASE2_CANVAS_HEIGHT;
  return canvas;
}

export function Phase2Oscilloscope(props: Phase2OscilloscopeProps) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].oscilloscope;
  const canvasRef = useRef<HTMLCanvasElement | null>(null);
  const [shown, setShown] = useState({ count: 0, rate: 0 });
  const { telemetry, torqueMax, subscribe } = props;
  const stoLabel = texts.sto_canvas;

  useEffect(() => {
    setShown((current) => ({ ...current, count: 0 }));
    // Without a result the canvas keeps its last picture.
    if (telemetry === null) return;
    const visible = canvasRef.current?.getContext("2d") ?? null;
    const offscreen = offscreenCanvas();
    const drawing = offscreen.getContext("2d");
    let buffer: readonly Phase2Frame[] = subscribe ? [] : telemetry.frames;
    const stop = subscribe?.((frame) => {
      buffer = acceptStreamFrame(buffer, frame) ?? buffer;
    });
    let clock = INITIAL_REVEAL;
    let handle = 0;
    const refresh = (now: number) => {
      const step = revealStep(clock, now, buffer.length, subscribe !== undefined);
      const before = clock;
      clock = step.clock;
      if (step.draw !== null && visible !== null && drawing !== null) {
        drawPhase2Trace(drawing, PHASE2_CANVAS_WIDTH, PHASE2_CANVAS_HEIGHT, {
          frames: buffer,
          drawn: step.draw,
          torqueMax,
          stoLabel,
        });
        visible.drawImage(offscreen, 0, 0);
      }
      if (clock.shownCount !== before.shownCount || clock.shownRate !== before.shownRate)
        setShown({ count: clock.shownCount, rate: clock.shownRate });
      handle = requestAnimationFrame(refresh);
    };
    handle = requestAnimationFrame(refresh);
    return () => {
      cancelAnimationFrame(handle);
      stop?.();
    };
  }, [telemetry, torqueMax, stoLabel, subscribe]);

  return (
    <div className="trace-scope" data-testid="phase2-oscilloscope">
      <header className="trace-scope__header">
        <span>{texts.sampled_trace}</span>
        <span className="trace-scope__fps gsn-mono" data-testid="phase2-fps">
          {shown.rate} FPS · 60 FPS {texts.target}
        </span>
      </header>
      <canvas
        ref={canvasRef}
        className="trace-scope__canvas"
        width={PHASE2_CANVAS_WIDTH}
        height={PHASE2_CANVAS_HEIGHT}
        data-testid="phase2-wave-canvas"
      />
      <Phase2Legend />
      <footer className="trace-scope__footer gsn-mono" data-testid="phase2-sample-count">
        {telemetry === null
          ? texts.waiting
          : `${shown.count}/${telemetry.frames.length} ${texts.samples} · ${telemetry.scope}`}
      </footer>
    </div>
  );
}
