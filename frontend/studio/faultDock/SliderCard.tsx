// One fault parameter as a labelled range input with its end labels.
import { useI18n } from "../../i18n";
import type { FaultSlider } from "./dockFormat";

export function SliderCard(props: { slider: FaultSlider; value: number; onChange: (value: number) => void }) {
  const { t } = useI18n();
  const { slider, value } = props;
  const breached = slider.breached(value);
  const id = `fault-${slider.field}`;
  return (
    <div className={`slider-card${breached ? " slider-card--breached" : ""}`}>
      <div className="slider-card__head">
        <label htmlFor={id}>{t(slider.labelKey)}</label>
        <span className="slider-card__value gsn-mono">{slider.format(value)}</span>
      </div>
      <input
        id={id}
        type="range"
        min={slider.min}
        max={slider.max}
        step={slider.step}
        value={value}
        data-testid={slider.testId}
        onChange={(event) => props.onChange(Number(event.currentTarget.value))}
      />
      <div className="slider-card__ends">
        <span>{slider.endLabels[0]}</span>
        <span>{slider.endLabels[1]}</span>
      </div>
    </div>
  );
}
