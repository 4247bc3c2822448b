// One fault parameter as a labelled range input with its end labels.
import { useI18n } from "../../i18n";
import type { SliderSpec } from "./dockFormat";

export function SliderCard(props: { spec: SliderSpec; value: number; onChange: (value: number) => void }) {
  const { t } = useI18n();
  const { spec, value } = props;
  const breached = spec.breached(value);
  const id = `fault-${spec.field}`;
  return (
    <div className={`slider-card${breached ? " slider-card--breached" : ""}`}>
      <div className="slider-card__head">
        <label htmlFor={id}>{t(spec.labelKey)}</label>
        <span className="slider-card__value gsn-mono">{spec.format(value)}</span>
      </div>
      <input
        id={id}
        type="range"
        min={spec.min}
        max={spec.max}
        step={spec.step}
        value={value}
        data-testid={spec.testId}
        onChange={(event) => props.onChange(Number(event.currentTarget.value))}
      />
      <div className="slider-card__ends">
        <span>{spec.endLabels[0]}</span>
        <span>{spec.endLabels[1]}</span>
      </div>
    </div>
  );
}
