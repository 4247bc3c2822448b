// The servo reference preview's four parameter sliders and its pending-verification note.
import { STUDIO_I18N, useI18n } from "../../i18n";
import { SERVO_SLIDERS, type ServoParams } from "./servoParams";

export function ServoParameterControls(props: {
  params: ServoParams;
  onChange: (params: ServoParams) => void;
}) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].fault_dock;
  const { params } = props;
  return (
    <section className="trace-dock" data-testid="servo-fault-dock">
      <header>
        <h4>{texts.reference_title}</h4>
        <p className="trace-dock__subtitle">{texts.reference_subtitle}</p>
      </header>
      {SERVO_SLIDERS.map((slider) => (
        <label key={slider.field} className="trace-dock__slider">
          <span>{`${texts[slider.titleKey]} · ${params[slider.field]} ${slider.unit}`}</span>
          <input
            type="range"
            min={slider.min}
            max={slider.max}
            step={slider.step}
            value={params[slider.field]}
            data-testid={slider.testId}
            onChange={(event) =>
              props.onChange({ ...params, [slider.field]: Number(event.currentTarget.value) })
            }
          />
        </label>
      ))}
      <p className="trace-dock__mode trace-dock__mode--pending" data-testid="servo-verification-status">
        {texts.reference_pending}
      </p>
    </section>
  );
}
