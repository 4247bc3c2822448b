// The live guard card of the fault dock: three sliders and the guard's answer, ten times a second.
import { useEffect, useState } from "react";
import { useI18n } from "../../i18n";
import { guardRows, guardTexts } from "./guardPanelText";
import { PAGE_GUARD, type GuardDisplayResult, type GuardRuntime } from "./guardRuntime";

const TICK_MS = 100;

export interface GuardRuntimePanelProps {
  active: boolean;
  frictionMu: number;
  sensorDelayMs: number;
  runtime?: GuardRuntime;
}

export function GuardRuntimePanel(props: GuardRuntimePanelProps) {
  const { locale } = useI18n();
  const texts = guardTexts(locale);
  const runtime = props.runtime ?? PAGE_GUARD;
  const [distance, setDistance] = useState(100);
  const [speedKph, setSpeedKph] = useState(100);
  const [candidate, setCandidate] = useState(1.2);
  const [loaded, setLoaded] = useState<boolean | null>(null);
  const [result, setResult] = useState<GuardDisplayResult | null>(null);
  const { active, frictionMu, sensorDelayMs } = props;

  useEffect(() => {
    if (!active) return;
    let live = true;
    void runtime.loadEnvelopeGuard().then((ok) => {
      if (live) setLoaded(ok);
    });
    return () => {
      live = false;
    };
  }, [active, runtime]);

  useEffect(() => {
    if (!active || loaded === null) return;
    const tick = () =>
      setResult(
        runtime.evaluate(
          { frictionMu, distanceM: distance, speedMps: speedKph / 3.6, leadSpeedMps: 0, sensorDelayS: sensorDelayMs / 1000, candidateAccel: candidate },
          performance.now() / 1000,
        ),
      );
    tick();
    const timer = setInterval(tick, TICK_MS);
    return () => clearInterval(timer);
  }, [active, loaded, runtime, frictionMu, sensorDelayMs, distance, speedKph, candidate]);

  if (!active) return null;
  const sliders: Array<[string, number, number, number, number, (v: number) => void, string, string]> = [
    [texts.distance, 5, 120, 0.5, distance, setDistance, `${distance.toFixed(1)} m`, "guard-slider-distance"],
    [texts.speed, 0, 150, 1, speedKph, setSpeedKph, `${speedKph.toFixed(0)} km/h`, "guard-slider-speed"],
    [texts.accel, -8, 2, 0.1, candidate, setCandidate, `${candidate.toFixed(1)} m/s²`, "guard-slider-accel"],
  ];
  return (
    <section className="guard-panel" aria-label="Talvek V M1 runtime evidence" data-testid="guard-runtime-panel">
      <header>
        <h5>Talvek V M1 · WASM</h5>
        <span className="badge">trusted=false</span>
      </header>
      <p>{texts.description}</p>
      {sliders.map(([label, min, max, step, value, set, text, testId]) => (
        <label key={testId} className="guard-panel__slider">
          <span>
            {label} <span className="gsn-mono">{text}</span>
          </span>
          <input type="range" min={min} max={max} step={step} value={value} data-testid={testId} onChange={(e) => set(Number(e.currentTarget.value))} />
        </label>
      ))}
      <dl className="guard-panel__rows">
        {guardRows(result).map(([name, value]) => (
          <div key={name} data-testid={`guard-row-${name}`}>
            <dt>{name === "Proposed acceleration" ? texts.proposed : name}</dt>
            <dd className="gsn-mono">{value}</dd>
          </div>
        ))}
      </dl>
      <p className="guard-panel__footnote">{texts.footnote}</p>
    </section>
  );
}
