// A synthetic signal display for an evidence node: a demonstration of what a sensor or timing
// trace looks like, never telemetry and never a safety decision.
import { useRef } from "react";
import { STUDIO_I18N, useI18n } from "../../i18n";
import { LEGEND_KEYS, signalCategory } from "./signalCategory";
import { useSignalAnimation } from "./useSignalAnimation";
import "./signalScope.css";

export const SIGNAL_CANVAS_WIDTH = 330;
export const SIGNAL_CANVAS_HEIGHT = 130;

export function SignalOscilloscope(props: { nodeId: string; statement: string; status: string }) {
  const { t, locale } = useI18n();
  const canvas = useRef<HTMLCanvasElement>(null);
  const category = signalCategory(props.nodeId, props.statement);
  // The locale is part of the label, so a language change restarts the animation too.
  const rate = useSignalAnimation(canvas, category, props.status, t("integration.oscilloscope.ftti"));
  const unproven = props.status === "UNPROVEN";
  return (
    <section
      className="inspector-section signal-scope"
      data-testid="signal-oscilloscope"
      data-category={category}
    >
      <div className="signal-scope__warning">{STUDIO_I18N[locale].oscilloscope.demo_warning}</div>
      <header className="signal-scope__header">
        <span
          className={`signal-scope__dot ${unproven ? "signal-scope__dot--red" : ""}`}
          data-testid="signal-oscilloscope-dot"
          aria-hidden
        />
        <span className="signal-scope__title">{t("integration.oscilloscope.title")}</span>
        <span className="gsn-mono" data-testid="signal-oscilloscope-fps">
          {rate} FPS
        </span>
        <span className="gsn-mono">100 Hz</span>
      </header>
      <canvas
        ref={canvas}
        className="signal-scope__canvas"
        width={SIGNAL_CANVAS_WIDTH}
        height={SIGNAL_CANVAS_HEIGHT}
        data-testid="signal-oscilloscope-canvas"
      />
      <ul className="signal-scope__legend">
        {LEGEND_KEYS[category].map((key) => (
          <li key={key}>{t(key)}</li>
        ))}
      </ul>
      <dl className="signal-scope__figures">
        <div>
          <dt>{t("integration.oscilloscope.p99")}</dt>
          <dd>2.4 ms</dd>
        </div>
        <div>
          <dt>{t("integration.oscilloscope.jitter")}</dt>
          <dd>±0.15 ms</dd>
        </div>
        <div>
          <dt>{t("integration.oscilloscope.packetLoss")}</dt>
          <dd>0.00 %</dd>
        </div>
      </dl>
    </section>
  );
}
