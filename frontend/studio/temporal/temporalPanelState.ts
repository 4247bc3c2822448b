// The panel's state and its transitions. Every engine answer and every user step becomes one
// event, so the generation bookkeeping can be followed (and tested) without React.
import type { TemporalJob, TemporalJobEntry, TemporalResult } from "../../engine/records/temporal";
import { jobsOfNode, highestGeneration, type Capability } from "./temporalJobRules";

export interface TemporalPanelState {
  draft: string;
  draftGeneration: number;
  capability: Capability;
  entries: TemporalJobEntry[];
  selectedJobId: string | null;
  results: Record<string, TemporalResult>;
  /** The studio's fault-parameter generation at the moment each job was submitted from here. */
  studioGenerations: Record<string, number>;
  submitting: boolean;
  error: string | null;
  source: string | null;
  /** Draft edits since the panel opened: once the user has typed, loading no longer picks a generation. */
  edits: number;
}

export type TemporalPanelEvent =
  | { type: "loaded"; capability: Capability; entries: TemporalJobEntry[]; nodeId: string }
  | { type: "loadFailed" }
  | { type: "edited"; draft: string }
  | { type: "submitStarted" }
  | { type: "generationChosen"; generation: number }
  | {
      type: "submitted";
      job: TemporalJob;
      generation: number;
      studioGeneration: number;
      editsAtStart: number;
    }
  | { type: "submitEnded" }
  | { type: "failed"; message: string }
  | { type: "selected"; jobId: string }
  | { type: "entryPolled"; entry: TemporalJobEntry }
  | { type: "resultFetched"; jobId: string; result: TemporalResult }
  | { type: "jobReplaced"; job: TemporalJob }
  | { type: "sourceShown"; source: string };

export function initialPanelState(): TemporalPanelState {
  return {
    draft: "",
    draftGeneration: 1,
    capability: "loading",
    entries: [],
    selectedJobId: null,
    results: {},
    studioGenerations: {},
    submitting: false,
    error: null,
    source: null,
    edits: 0,
  };
}

function loaded(state: TemporalPanelState, event: Extract<TemporalPanelEvent, { type: "loaded" }>) {
  const entries = jobsOfNode(event.entries, event.nodeId);
  const next = { ...state, capability: event.capability, entries };
  if (state.edits > 0 || entries.length === 0) return next;
  return {
    ...next,
    draftGeneration: highestGeneration(entries),
    selectedJobId: entries[entries.length - 1].job.job_id,
  };
}

function replaceEntry(entries: TemporalJobEntry[], entry: TemporalJobEntry): TemporalJobEntry[] {
  const at = entries.findIndex((e) => e.job.job_id === entry.job.job_id);
  if (at < 0) return [...entries, entry];
  return entries.map((e, i) => (i === at ? entry : e));
}

function submitted(state: TemporalPanelState, event: Extract<TemporalPanelEvent, { type: "submitted" }>) {
  const { job } = event;
  const entry: TemporalJobEntry = { job, applicability: { freshness: "unchecked", reasons: [] } };
  const editedMeanwhile = state.edits !== event.editsAtStart;
  return {
    ...state,
    entries: replaceEntry(state.entries, entry),
    selectedJobId: job.job_id,
    studioGenerations: { ...state.studioGenerations, [job.job_id]: event.studioGeneration },
    draftGeneration: editedMeanwhile
      ? Math.max(state.draftGeneration, event.generation + 1)
      : state.draftGeneration,
  };
}

export function temporalPanelReducer(
  state: TemporalPanelState,
  event: TemporalPanelEvent,
): TemporalPanelState {
  switch (event.type) {
    case "loaded":
      return loaded(state, event);
    case "loadFailed":
      return { ...state, capability: "unavailable" };
    case "edited":
      return {
        ...state,
        draft: event.draft,
        edits: state.edits + 1,
        draftGeneration: state.draftGeneration + 1,
      };
    case "submitStarted":
      return { ...state, submitting: true, error: null };
    case "generationChosen":
      return { ...state, draftGeneration: event.generation };
    case "submitted":
      return submitted(state, event);
    case "submitEnded":
      return { ...state, submitting: false };
    case "failed":
      return { ...state, error: event.message };
    case "selected":
      return { ...state, selectedJobId: event.jobId };
    case "entryPolled":
      return { ...state, entries: replaceEntry(state.entries, event.entry) };
    case "resultFetched":
      return { ...state, results: { ...state.results, [event.jobId]: event.result } };
    case "jobReplaced": {
      const old = state.entries.find((e) => e.job.job_id === event.job.job_id);
      if (old === undefined) return state;
      return { ...state, entries: replaceEntry(state.entries, { ...old, job: event.job }) };
    }
    case "sourceShown":
      return { ...state, source: event.source };
  }
}
