// The key to the phase-2 oscilloscope's colours.
import { STUDIO_I18N, useI18n } from "../../i18n";
import { STO_MARKER_COLOR } from "./phase2Drawing";

export function Phase2Legend() {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].oscilloscope;
  const entries: [string, string, boolean][] = [
    [texts.reference_angle, "#34d399", false],
    [texts.synthetic_axis, "#67e8f9", false],
    [texts.candidate, "#fbbf24", true],
    [texts.applied, "#22d3ee", false],
    ["h(x)", "#facc15", false],
    [texts.sto_request, STO_MARKER_COLOR, true],
  ];
  return (
    <ul className="trace-legend">
      {entries.map(([label, color, dashed]) => (
        <li key={label}>
          <span
            className={`trace-legend__swatch${dashed ? " trace-legend__swatch--dashed" : ""}`}
            style={{ borderColor: color }}
            aria-hidden
          />
          {label}
        </li>
      ))}
    </ul>
  );
}
