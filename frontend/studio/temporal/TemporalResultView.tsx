// The selected job's result: verdict line, scope, limits of applicability, the collapsed
// grounds and timings, and the replay trace.
import type { TemporalResult } from "../../engine/records/temporal";
import { TemporalReplayTrace } from "./TemporalReplayTrace";

export function TemporalResultView(props: { result: TemporalResult; onSource: (json: string) => void }) {
  const { result } = props;
  const observations = Array.isArray(result.trace?.observations) ? result.trace.observations : [];
  return (
    <div className="temporal-result" data-testid="temporal-result">
      <div>
        Sonuç: {result.semantic_result} · Solver: {result.solver_status} · Checker: {result.checker_status}
      </div>
      <div>Kapsam: {result.scope}</div>
      {result.reason_code ? <div className="gsn-mono">{result.reason_code}</div> : null}
      <div>Eksikler / uygulanabilirlik: {result.applicability}</div>
      <details>
        <summary>Dayanaklar ve ölçülen süreler</summary>
        <pre className="temporal-pre">
          {JSON.stringify({ details: result.details, timings: result.timings }, null, 2)}
        </pre>
      </details>
      <TemporalReplayTrace observations={observations} onSource={props.onSource} />
    </div>
  );
}
