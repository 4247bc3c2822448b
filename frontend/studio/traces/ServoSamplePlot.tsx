// The servo reference preview's time chart of supplied samples, drawn one more sample per
// display refresh at the element's size in device pixels.
import { useEffect, useMemo, useRef } from "react";
import { STUDIO_I18N, useI18n } from "../../i18n";
import { drawServoPlot, servoPoints, type ServoSample } from "./servoDrawing";

export const SERVO_PLOT_HEIGHT = 130;

export function ServoSamplePlot(props: { samples: readonly ServoSample[]; torqueMaxNm: number }) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].oscilloscope;
  const canvasRef = useRef<HTMLCanvasElement | null>(null);
  const points = useMemo(() => servoPoints(props.samples), [props.samples]);
  const { torqueMaxNm } = props;

  useEffect(() => {
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext("2d") ?? null;
    if (canvas === null || ctx === null) return;
    let drawn = 0;
    let handle = 0;
    const refresh = () => {
      const width = canvas.clientWidth;
      const height = canvas.clientHeight || SERVO_PLOT_HEIGHT;
      const ratio = window.devicePixelRatio || 1;
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      drawn = Math.min(points.length, drawn + 1);
      drawServoPlot(ctx, width, height, points.slice(0, drawn), torqueMaxNm);
      if (drawn < points.length) handle = requestAnimationFrame(refresh);
    };
    handle = requestAnimationFrame(refresh);
    return () => cancelAnimationFrame(handle);
  }, [points, torqueMaxNm]);

  return (
    <div className="trace-scope" data-testid="servo-oscilloscope">
      <header className="trace-scope__header">
        <span>{texts.servo_title}</span>
        <ul className="trace-legend">
          <li>
            <span className="trace-legend__swatch" style={{ borderColor: "#22d3ee" }} aria-hidden />
            {texts.angle_error}
          </li>
          <li>
            <span className="trace-legend__swatch" style={{ borderColor: "#34d399" }} aria-hidden />
            {texts.torque}
          </li>
          <li>
            <span className="trace-legend__swatch" style={{ borderColor: "#a78bfa" }} aria-hidden />
            {texts.torque_slew}
          </li>
        </ul>
      </header>
      <canvas
        ref={canvasRef}
        className="trace-scope__servo-canvas"
        style={{ height: SERVO_PLOT_HEIGHT }}
        role="img"
        aria-label={texts.servo_chart}
        data-testid="servo-plot-canvas"
      />
      <p className="trace-scope__note">
        {props.samples.length === 0 ? texts.servo_empty : texts.servo_samples}
      </p>
    </div>
  );
}
