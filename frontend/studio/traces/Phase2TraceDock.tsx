// Controls of the sampled phase-2 run: initial angle, torque ceiling, the neural fault switch,
// the run button and the run's classification.
import type { Phase2Params } from "../../engine";
import { STUDIO_I18N, useI18n } from "../../i18n";
import type { Phase2DisplayMode } from "../canvas/nodePipeline";
import { phase2StatusText, sliderPosition } from "./phase2DockRules";

export interface Phase2TraceDockProps {
  params: Phase2Params;
  onChange: (params: Phase2Params) => void;
  onRun: () => void;
  running: boolean;
  displayMode: Phase2DisplayMode;
  error: string | null;
}

export function Phase2TraceDock(props: Phase2TraceDockProps) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].fault_dock;
  const { params, running } = props;
  return (
    <section className="trace-dock" data-testid="phase2-fault-dock">
      <header>
        <h4>{texts.title}</h4>
        <p className="trace-dock__subtitle">{texts.subtitle}</p>
      </header>
      <label className="trace-dock__slider">
        <span>{`${texts.initial_angle} · ${params.initialAngle} rad`}</span>
        <input
          type="range"
          min={-1}
          max={2}
          step={0.01}
          value={sliderPosition(params.initialAngle, 0.8)}
          disabled={running}
          data-testid="phase2-initial-angle"
          onChange={(event) => props.onChange({ ...params, initialAngle: event.currentTarget.value })}
        />
      </label>
      <label className="trace-dock__slider">
        <span>{`${texts.torque_ceiling} · ${params.torqueMax} N·m`}</span>
        <input
          type="range"
          min={0.01}
          max={10}
          step={0.01}
          value={sliderPosition(params.torqueMax, 1)}
          disabled={running}
          data-testid="phase2-torque-max"
          onChange={(event) => props.onChange({ ...params, torqueMax: event.currentTarget.value })}
        />
      </label>
      <label className="trace-dock__check">
        <input
          type="checkbox"
          checked={params.injectNeuralFault === true}
          disabled={running}
          data-testid="phase2-inject-fault"
          onChange={(event) => props.onChange({ ...params, injectNeuralFault: event.currentTarget.checked })}
        />
        {texts.inject_fault}
      </label>
      <button
        type="button"
        className="tool-btn trace-dock__run"
        disabled={running}
        data-testid="phase2-run"
        onClick={props.onRun}
      >
        {running ? texts.computing : texts.run_trace}
      </button>
      <p
        className={`trace-dock__mode trace-dock__mode--${props.error !== null ? "error" : (props.displayMode ?? "idle")}`}
        role="status"
        data-testid="phase2-mode"
      >
        {phase2StatusText(texts, props.displayMode, props.error)}
      </p>
      <p className="trace-dock__note">{texts.k3_notice}</p>
    </section>
  );
}
