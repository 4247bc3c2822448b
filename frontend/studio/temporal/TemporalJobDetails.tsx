// The selected job: id, state, freshness against what the user is editing now, cancel while it
// can still be stopped, and the goals it supports.
import type { TemporalJobEntry } from "../../engine/records/temporal";
import { consumersText, freshnessText, isCancellable } from "./temporalJobRules";

export function TemporalJobDetails(props: {
  entry: TemporalJobEntry;
  stale: boolean;
  editable: boolean;
  onCancel: () => void;
}) {
  const { entry } = props;
  const { job } = entry;
  return (
    <div className="temporal-job">
      <div data-testid="temporal-job-id">Kayıtlı iş: {job.job_id}</div>
      <div data-testid="temporal-state">{job.state}</div>
      <div data-testid="temporal-freshness" className={props.stale ? "tone--amber" : undefined}>
        {freshnessText(entry, props.stale)}
      </div>
      {isCancellable(job.state) && (
        <button
          type="button"
          className="studio-btn"
          data-testid="temporal-cancel"
          disabled={!props.editable}
          onClick={props.onCancel}
        >
          İptal
        </button>
      )}
      {job.reason_code ? <div className="gsn-mono">{job.reason_code}</div> : null}
      {entry.evidence && <div>{consumersText(entry.evidence)}</div>}
    </div>
  );
}
