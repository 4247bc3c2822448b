// Loading, polling, submitting and cancelling for one panel (one project and node). Answers
// that arrive after the panel has moved on (another job selected, panel closed) are dropped.
import { useCallback, useEffect, useReducer, useRef } from "react";
import type { SnapshotRecord } from "../../engine";
import type { GsnNode } from "../../model";
import { canSubmit, capabilityOf, parseDraft, submissionGeneration, submitBody } from "./temporalJobRules";
import { initialPanelState, temporalPanelReducer, type TemporalPanelState } from "./temporalPanelState";
import type { TemporalPort } from "./temporalPort";

export const POLL_INTERVAL_MS = 600;

export interface TemporalJobsInput {
  port: TemporalPort;
  projectId: string;
  snapshot: SnapshotRecord;
  node: GsnNode;
  /** The studio's fault-parameter generation. */
  studioGeneration: number;
  editable: boolean;
}

export interface TemporalJobs {
  state: TemporalPanelState;
  edit(draft: string): void;
  submit(): Promise<void>;
  select(jobId: string): void;
  cancel(): Promise<void>;
  showSource(source: string): void;
}

function useLoad(
  input: TemporalJobsInput,
  dispatch: (e: Parameters<typeof temporalPanelReducer>[1]) => void,
) {
  const { port, projectId } = input;
  const nodeId = input.node.id;
  useEffect(() => {
    let current = true;
    Promise.all([port.temporalCapabilities(projectId), port.listTemporalJobs(projectId)]).then(
      ([capabilities, entries]) => {
        if (!current) return;
        const list = Array.isArray(entries) ? entries : [];
        dispatch({ type: "loaded", capability: capabilityOf(capabilities), entries: list, nodeId });
      },
      () => {
        if (current) dispatch({ type: "loadFailed" });
      },
    );
    return () => {
      current = false;
    };
  }, [port, projectId, nodeId, dispatch]);
}

function usePoll(
  port: TemporalPort,
  projectId: string,
  jobId: string | null,
  dispatch: (e: Parameters<typeof temporalPanelReducer>[1]) => void,
) {
  useEffect(() => {
    if (jobId === null) return;
    let current = true;
    let sent = 0;
    let shown = 0;
    const failed = (error: unknown) => {
      if (current) dispatch({ type: "failed", message: port.formatApiError(error) });
    };
    const poll = () => {
      const sequence = ++sent;
      port.getTemporalJob(projectId, jobId).then((entry) => {
        // Overlapping polls: an older answer never overwrites a newer one.
        if (!current || sequence < shown) return;
        shown = sequence;
        dispatch({ type: "entryPolled", entry });
        if (entry.job.result_artifact === undefined || entry.job.result_artifact === null) return;
        port.getTemporalResult(projectId, jobId).then((result) => {
          if (current) dispatch({ type: "resultFetched", jobId, result });
        }, failed);
      }, failed);
    };
    poll();
    const timer = setInterval(poll, POLL_INTERVAL_MS);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [port, projectId, jobId, dispatch]);
}

export function useTemporalJobs(input: TemporalJobsInput): TemporalJobs {
  const [state, dispatch] = useReducer(temporalPanelReducer, undefined, initialPanelState);
  const latest = useRef({ state, input });
  latest.current = { state, input };
  // A second click before the re-render must not send a second job.
  const sending = useRef(false);
  useLoad(input, dispatch);
  usePoll(input.port, input.projectId, state.selectedJobId, dispatch);

  const submit = useCallback(async () => {
    const { state: s, input: i } = latest.current;
    const submitting = s.submitting || sending.current;
    if (!canSubmit({ editable: i.editable, capability: s.capability, submitting, draft: s.draft })) return;
    sending.current = true;
    dispatch({ type: "submitStarted" });
    const editsAtStart = s.edits;
    try {
      const parsed = parseDraft(s.draft);
      if (!parsed.ok) {
        dispatch({ type: "failed", message: parsed.message });
        return;
      }
      const generation = submissionGeneration(s.draftGeneration, s.entries);
      dispatch({ type: "generationChosen", generation });
      const body = submitBody(i.snapshot, i.node, generation, i.port.newIdempotencyKey(), parsed.input);
      const job = await i.port.submitTemporalJob(i.projectId, body);
      const studioGeneration = latest.current.input.studioGeneration;
      dispatch({ type: "submitted", job, generation, studioGeneration, editsAtStart });
    } catch (error) {
      dispatch({ type: "failed", message: i.port.formatApiError(error) });
    } finally {
      sending.current = false;
      dispatch({ type: "submitEnded" });
    }
  }, []);

  const cancel = useCallback(async () => {
    const { state: s, input: i } = latest.current;
    if (s.selectedJobId === null) return;
    try {
      const job = await i.port.cancelTemporalJob(i.projectId, s.selectedJobId);
      dispatch({ type: "jobReplaced", job });
    } catch (error) {
      dispatch({ type: "failed", message: i.port.formatApiError(error) });
    }
  }, []);

  const edit = useCallback((draft: string) => dispatch({ type: "edited", draft }), []);
  const select = useCallback((jobId: string) => dispatch({ type: "selected", jobId }), []);
  const showSource = useCallback((source: string) => dispatch({ type: "sourceShown", source }), []);
  return { state, edit, submit, select, cancel, showSource };
}
