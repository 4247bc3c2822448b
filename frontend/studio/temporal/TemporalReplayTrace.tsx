// The exact replay trace of a temporal result: sample count, the fault/safe step chart, and one
// row per observation with a link to the requirement source it came from.
import { STUDIO_I18N, useI18n } from "../../i18n";
import type { TemporalObservation } from "../../engine/records/temporal";
import { CHART_HEIGHT, CHART_WIDTH, replayChart, traceRow } from "./temporalTrace";

export function TemporalReplayTrace(props: {
  observations: TemporalObservation[];
  onSource: (json: string) => void;
}) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].oscilloscope;
  const { observations } = props;
  if (observations.length === 0) {
    return (
      <div className="temporal-trace" data-testid="temporal-oscilloscope">
        {texts.no_replay}
      </div>
    );
  }
  const chart = replayChart(observations);
  return (
    <div className="temporal-trace" data-testid="temporal-oscilloscope">
      <div>
        {texts.replay} · {observations.length} {texts.samples}
      </div>
      {chart !== null && (
        <svg
          className="temporal-trace__chart"
          width={CHART_WIDTH}
          height={CHART_HEIGHT}
          viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`}
          role="img"
          aria-label={texts.replay_signals}
        >
          {chart.map((signal) => (
            <polyline
              key={signal.name}
              data-signal={signal.name}
              points={signal.points}
              fill="none"
              stroke={signal.colour}
              strokeWidth={2}
            />
          ))}
        </svg>
      )}
      <div className="temporal-note">{texts.model_samples}</div>
      <table className="temporal-trace__table">
        <thead>
          <tr>
            <th>{texts.tick_time}</th>
            <th>{texts.state_output}</th>
            <th>{texts.deadline}</th>
            <th>{texts.source}</th>
          </tr>
        </thead>
        <tbody>
          {observations.map((observation, index) => {
            const row = traceRow(observation);
            return (
              <tr key={index} data-testid="temporal-trace-row">
                <td>{row.tickTime}</td>
                <td className="gsn-mono">{row.stateOutput}</td>
                <td>{row.deadline}</td>
                <td>
                  {row.source !== null && (
                    <button
                      type="button"
                      className="temporal-link"
                      onClick={() => props.onSource(row.source!.json)}
                    >
                      {row.source.label}
                    </button>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
