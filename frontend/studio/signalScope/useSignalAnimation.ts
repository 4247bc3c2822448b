// Redraws the signal oscilloscope on every display refresh and counts the refreshes per second.
// A change of what is drawn restarts the phase; leaving the view stops the loop.
import { useEffect, useRef, useState, type RefObject } from "react";
import type { SignalCategory } from "./signalCategory";
import { countFrame, drawSignalFrame, PHASE_STEP, type DrawingContext } from "./signalDrawing";

export const INITIAL_RATE = 60;

export function useSignalAnimation(
  canvas: RefObject<HTMLCanvasElement | null>,
  category: SignalCategory,
  status: string,
  fttiLabel: string,
): number {
  const [rate, setRate] = useState(INITIAL_RATE);
  const label = useRef(fttiLabel);
  label.current = fttiLabel;
  useEffect(() => {
    const element = canvas.current;
    const ctx = element?.getContext("2d") as DrawingContext | null | undefined;
    if (!element || !ctx) return;
    let phase = 0;
    let counter = { frames: 0, since: performance.now() };
    let request = 0;
    const refresh = (now: number) => {
      drawSignalFrame(ctx, {
        width: element.width,
        height: element.height,
        category,
        status,
        phase,
        fttiLabel: label.current,
      });
      phase += PHASE_STEP;
      const counted = countFrame(counter, now);
      counter = counted.counter;
      if (counted.rate !== undefined) setRate(counted.rate);
      request = requestAnimationFrame(refresh);
    };
    request = requestAnimationFrame(refresh);
    return () => cancelAnimationFrame(request);
  }, [canvas, category, status, fttiLabel]);
  return rate;
}
