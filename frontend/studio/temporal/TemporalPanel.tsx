// Temporal evidence jobs of one solution node: a versioned JSON input, the jobs the engine runs
// on it, whether the selected one still matches the draft, and its result and replay trace.
import type { SnapshotRecord } from "../../engine";
import type { GsnNode } from "../../model";
import { TemporalJobDetails } from "./TemporalJobDetails";
import { CAPABILITY_TEXT, DRAFT_KEPT, canSubmit, isStale, jobOptionText } from "./temporalJobRules";
import { ENGINE_TEMPORAL_PORT, type TemporalPort } from "./temporalPort";
import { TemporalResultView } from "./TemporalResultView";
import { useTemporalJobs } from "./useTemporalJobs";
import "./temporal.css";

export interface TemporalPanelProps {
  projectId: string;
  snapshot: SnapshotRecord;
  node: GsnNode;
  /** The studio's fault-parameter generation. */
  draftGeneration: number;
  editable: boolean;
  port?: TemporalPort;
}

export function TemporalPanel(props: TemporalPanelProps) {
  const jobs = useTemporalJobs({
    port: props.port ?? ENGINE_TEMPORAL_PORT,
    projectId: props.projectId,
    snapshot: props.snapshot,
    node: props.node,
    studioGeneration: props.draftGeneration,
    editable: props.editable,
  });
  const { state } = jobs;
  const selected = state.entries.find((e) => e.job.job_id === state.selectedJobId) ?? null;
  const result = selected ? state.results[selected.job.job_id] : undefined;
  const submittable = canSubmit({
    editable: props.editable,
    capability: state.capability,
    submitting: state.submitting,
    draft: state.draft,
  });
  return (
    <section className="inspector-section temporal-panel" data-testid="temporal-panel">
      <h3 className="inspector-section__title">Temporal doğrulama</h3>
      <div data-testid="temporal-capability">{CAPABILITY_TEXT[state.capability]}</div>
      <div className="gsn-mono temporal-generation" data-testid="temporal-generation">
        Kaydedilmiş snapshot: {props.snapshot.snapshot_id} · Taslak generation: {state.draftGeneration}
      </div>
      <label className="temporal-field">
        Sürümlü temporal girdi (JSON)
        <textarea
          aria-label="Temporal girdi"
          data-testid="temporal-input"
          className="gsn-mono"
          rows={5}
          placeholder="operation, model, requirement, horizon; invariant için invariant adayı"
          value={state.draft}
          readOnly={!props.editable}
          onChange={(event) => jobs.edit(event.target.value)}
        />
      </label>
      <button
        type="button"
        className="studio-btn studio-btn--primary"
        data-testid="temporal-submit"
        disabled={!submittable}
        onClick={() => void jobs.submit()}
      >
        {state.submitting ? "Kaydediliyor…" : "Taslağı kaydet ve işi başlat"}
      </button>
      {state.error !== null && (
        <div role="alert" className="temporal-error">
          {state.error}
          {DRAFT_KEPT}
        </div>
      )}
      {state.entries.length > 0 && (
        <label className="temporal-field">
          İş geçmişi
          <select
            aria-label="Temporal iş geçmişi"
            size={Math.min(4, Math.max(2, state.entries.length))}
            value={state.selectedJobId ?? ""}
            onChange={(event) => jobs.select(event.target.value)}
          >
            {state.entries.map((entry) => (
              <option key={entry.job.job_id} value={entry.job.job_id}>
                {jobOptionText(entry.job)}
              </option>
            ))}
          </select>
        </label>
      )}
      {selected !== null && (
        <TemporalJobDetails
          entry={selected}
          editable={props.editable}
          stale={isStale(selected, {
            draftGeneration: state.draftGeneration,
            snapshotId: props.snapshot.snapshot_id,
            studioGeneration: props.draftGeneration,
            recordedStudioGeneration: state.studioGenerations[selected.job.job_id],
          })}
          onCancel={() => void jobs.cancel()}
        />
      )}
      {result !== undefined && <TemporalResultView result={result} onSource={jobs.showSource} />}
      {state.source !== null && (
        <pre className="temporal-pre" data-testid="temporal-source">
          {state.source}
        </pre>
      )}
    </section>
  );
}
