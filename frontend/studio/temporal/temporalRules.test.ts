import { describe, expect, it } from "vitest";
import type { TemporalJobEntry } from "../../engine/records/temporal";
import {
  canSubmit,
  capabilityOf,
  consumersText,
  freshnessText,
  isCancellable,
  isStale,
  jobOptionText,
  jobsOfNode,
  parseDraft,
  submissionGeneration,
  submitBody,
  STALE_TEXT,
} from "./temporalJobRules";
import {
  initialPanelState,
  temporalPanelReducer as reduce,
  type TemporalPanelState,
} from "./temporalPanelState";

function entry(jobId: string, generation: number, nodeId = "Sn-1", extra: Partial<TemporalJobEntry> = {}) {
  return {
    job: {
      job_id: jobId,
      generation,
      state: "succeeded",
      pin: { solution: { node_id: nodeId }, snapshot: { snapshot_id: "snap-1" } },
    },
    applicability: { freshness: "current", reasons: [] },
    ...extra,
  } as TemporalJobEntry;
}

function run(state: TemporalPanelState, ...events: Parameters<typeof reduce>[1][]): TemporalPanelState {
  return events.reduce(reduce, state);
}

describe("draft generations", () => {
  it("counts every keystroke as a new draft generation", () => {
    const state = run(
      initialPanelState(),
      { type: "edited", draft: "{" },
      { type: "edited", draft: "{}" },
      { type: "edited", draft: "{} " },
    );
    expect(state.draftGeneration).toBe(4);
    expect(state.edits).toBe(3);
  });

  it("submits past every listed and drafted generation", () => {
    expect(submissionGeneration(4, [entry("a", 2), entry("b", 5)])).toBe(6);
    expect(submissionGeneration(7, [entry("a", 2), entry("b", 5)])).toBe(8);
    expect(submissionGeneration(1, [])).toBe(2);
  });

  it("on load takes the highest listed generation and selects the last job of this node only", () => {
    const entries = [entry("a", 3), entry("other", 9, "Sn-2"), entry("b", 2)];
    const state = reduce(initialPanelState(), {
      type: "loaded",
      capability: "available",
      entries,
      nodeId: "Sn-1",
    });
    expect(state.entries.map((e) => e.job.job_id)).toEqual(["a", "b"]);
    expect(state.draftGeneration).toBe(3);
    expect(state.selectedJobId).toBe("b");
  });

  it("keeps the user's generation and selection on load once the draft was edited", () => {
    const state = run(
      initialPanelState(),
      { type: "edited", draft: "x" },
      { type: "loaded", capability: "available", entries: [entry("a", 7)], nodeId: "Sn-1" },
    );
    expect(state.draftGeneration).toBe(2);
    expect(state.selectedJobId).toBeNull();
    expect(state.entries).toHaveLength(1);
  });

  it("a failed load only marks the service unavailable", () => {
    const state = reduce(initialPanelState(), { type: "loadFailed" });
    expect(state).toEqual({ ...initialPanelState(), capability: "unavailable" });
  });

  it.each([
    ["not edited while sending", 0, 6],
    ["edited while sending", 1, 7],
  ])("a submission %s", (_, extraEdits, expected) => {
    let state = run(
      initialPanelState(),
      { type: "submitStarted" },
      { type: "generationChosen", generation: 6 },
    );
    const editsAtStart = state.edits;
    // An edit during the call raises the generation by one, then the answer arrives.
    if (extraEdits > 0) state = { ...state, edits: state.edits + extraEdits };
    state = reduce(state, {
      type: "submitted",
      job: entry("new", 6).job,
      generation: 6,
      studioGeneration: 3,
      editsAtStart,
    });
    expect(state.draftGeneration).toBe(expected);
    expect(state.selectedJobId).toBe("new");
    expect(state.studioGenerations).toEqual({ new: 3 });
    expect(state.entries.at(-1)?.applicability).toEqual({ freshness: "unchecked", reasons: [] });
  });

  it("a poll replaces the job's entry in place and a cancel keeps its applicability", () => {
    let state = run(initialPanelState(), {
      type: "loaded",
      capability: "available",
      entries: [entry("a", 1), entry("b", 2)],
      nodeId: "Sn-1",
    });
    state = reduce(state, {
      type: "entryPolled",
      entry: entry("a", 1, "Sn-1", { applicability: { freshness: "stale", reasons: ["node_changed"] } }),
    });
    expect(state.entries.map((e) => [e.job.job_id, e.applicability.freshness])).toEqual([
      ["a", "stale"],
      ["b", "current"],
    ]);
    state = reduce(state, { type: "jobReplaced", job: { ...entry("b", 2).job, state: "cancelled" } });
    expect(state.entries[1].job.state).toBe("cancelled");
    expect(state.entries[1].applicability.freshness).toBe("current");
  });
});

describe("staleness of the selected job", () => {
  const view = {
    draftGeneration: 5,
    snapshotId: "snap-1",
    studioGeneration: 0,
    recordedStudioGeneration: undefined,
  };
  it.each([
    ["matches everything", {}, {}, false],
    ["another draft generation", { draftGeneration: 6 }, {}, true],
    ["another snapshot", { snapshotId: "snap-2" }, {}, true],
    [
      "fault parameters changed after submission",
      { studioGeneration: 2, recordedStudioGeneration: 1 },
      {},
      true,
    ],
    [
      "submitted under the current fault parameters",
      { studioGeneration: 2, recordedStudioGeneration: 2 },
      {},
      false,
    ],
    ["listed from the engine while faults are set", { studioGeneration: 1 }, {}, true],
    ["engine says stale", {}, { applicability: { freshness: "stale", reasons: [] } }, true],
  ])("%s", (_, viewChange, entryChange, stale) => {
    const job = entry("a", 5, "Sn-1", entryChange as Partial<TemporalJobEntry>);
    expect(isStale(job, { ...view, ...viewChange })).toBe(stale);
  });

  it("shows the stale line or the engine's freshness as it is", () => {
    expect(freshnessText(entry("a", 1), true)).toBe(STALE_TEXT);
    expect(freshnessText(entry("a", 1), false)).toBe("current");
  });
});

describe("job texts and submission", () => {
  it.each([
    ["queued", true],
    ["running", true],
    ["succeeded", false],
    ["failed", false],
    ["cancelled", false],
  ])("%s can be cancelled: %s", (state, expected) => {
    expect(isCancellable(state)).toBe(expected);
  });

  it("builds the submit body from the snapshot and node, revision 1 when the node has none", () => {
    const snapshot = { snapshot_id: "snap-9", graph_digest: "sha256:abc" };
    expect(submitBody(snapshot, { id: "Sn-1" }, 6, "key-1", { horizon: 3 })).toEqual({
      snapshot: { snapshot_id: "snap-9", graph_digest: "sha256:abc" },
      solution: { node_id: "Sn-1", revision: 1 },
      generation: 6,
      idempotency_key: "key-1",
      input: { horizon: 3 },
    });
    expect(submitBody(snapshot, { id: "Sn-1", revision: 4 }, 6, "k", null).solution.revision).toBe(4);
  });

  it("parses the draft or reports the parser's message", () => {
    expect(parseDraft('{"a": 1}')).toEqual({ ok: true, input: { a: 1 } });
    const bad = parseDraft("{oops");
    expect(bad.ok).toBe(false);
    expect(!bad.ok && bad.message.length).toBeGreaterThan(0);
  });

  it.each([
    [{ editable: true, capability: "available", submitting: false, draft: "{}" }, true],
    [{ editable: false, capability: "available", submitting: false, draft: "{}" }, false],
    [{ editable: true, capability: "unavailable", submitting: false, draft: "{}" }, false],
    [{ editable: true, capability: "loading", submitting: false, draft: "{}" }, false],
    [{ editable: true, capability: "available", submitting: true, draft: "{}" }, false],
    [{ editable: true, capability: "available", submitting: false, draft: "  \n" }, false],
  ] as const)("submit allowed for %o: %s", (input, expected) => {
    expect(canSubmit(input)).toBe(expected);
  });

  it("names jobs, consumers and the capability", () => {
    expect(jobOptionText(entry("job-7", 3).job)).toBe("job-7 · g3 · succeeded");
    expect(consumersText({ consumers: ["G-1", "G-2"], attachment_snapshot: { snapshot_id: "s1" } })).toBe(
      "Bağlı Goal tüketicileri: G-1, G-2 · Bağlama snapshot’ı: s1",
    );
    expect(consumersText({ consumers: [], attachment_snapshot: { snapshot_id: "s1" } })).toBe(
      "Bağlı Goal tüketicileri: Yok · Bağlama snapshot’ı: s1",
    );
    expect(capabilityOf({ available: true })).toBe("available");
    expect(capabilityOf({ available: "true" })).toBe("unavailable");
    expect(capabilityOf(null)).toBe("unavailable");
    expect(jobsOfNode([entry("a", 1, "Sn-2")], "Sn-1")).toEqual([]);
  });
});
