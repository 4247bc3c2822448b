import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SnapshotRecord } from "../../engine";
import type { TemporalJob, TemporalJobEntry, TemporalResult } from "../../engine/records/temporal";
import { I18nProvider } from "../../i18n";
import type { GsnNode } from "../../model";
import { TemporalPanel, type TemporalPanelProps } from "./TemporalPanel";
import type { TemporalPort } from "./temporalPort";

const node: GsnNode = { id: "Sn-BRAKE", revision: 3, kind: "solution", statement: "Braking model check" };
const snapshot = { snapshot_id: "snap-1", graph_digest: "sha256:g1" } as SnapshotRecord;

function job(
  jobId: string,
  generation: number,
  state = "succeeded",
  extra: Partial<TemporalJob> = {},
): TemporalJob {
  return {
    job_id: jobId,
    generation,
    state,
    pin: { solution: { node_id: node.id }, snapshot: { snapshot_id: "snap-1" } },
    ...extra,
  };
}

function listed(j: TemporalJob, freshness = "current"): TemporalJobEntry {
  return { job: j, applicability: { freshness, reasons: [] } };
}

const result: TemporalResult = {
  semantic_result: "holds_to_horizon",
  solver_status: "unsat",
  checker_status: "sample_replayed",
  scope: "bounded: ticks 0..2",
  reason_code: "",
  applicability: "model-level result; holds for the model as written",
  details: { horizon: 2 },
  timings: { total_ms: 4 },
  trace: {
    observations: [0, 1, 2].map((i) => ({
      tick: i,
      time_seconds: i / 10,
      outputs: [
        { name: "fault", value: i === 1 },
        { name: "safe", value: true },
      ],
      ...(i === 0 ? { incoming: { source: { document_id: "REQ-BRK-7", start: 120, end: 188 } } } : {}),
    })),
  },
};

/** An engine that keeps the jobs it was given and those submitted to it. */
function fakePort(entries: TemporalJobEntry[] = [], overrides: Partial<TemporalPort> = {}): TemporalPort {
  const jobs = new Map(entries.map((e) => [e.job.job_id, e]));
  return {
    temporalCapabilities: vi.fn(async () => ({ available: true })),
    listTemporalJobs: vi.fn(async () => [...jobs.values()]),
    getTemporalJob: vi.fn(async (_p: string, id: string) => {
      const found = jobs.get(id);
      if (found === undefined) throw new Error(`no job ${id}`);
      return found;
    }),
    getTemporalResult: vi.fn(async () => result),
    submitTemporalJob: vi.fn(async (_p, body) => {
      const created = job("job-new", body.generation, "queued");
      jobs.set(created.job_id, listed(created, "current"));
      return created;
    }),
    cancelTemporalJob: vi.fn(async (_p: string, id: string) => job(id, 1, "cancelled")),
    formatApiError: (error: unknown) =>
      `formatted: ${error instanceof Error ? error.message : String(error)}`,
    newIdempotencyKey: () => "key-1",
    ...overrides,
  };
}

function panel(port: TemporalPort, props: Partial<TemporalPanelProps> = {}) {
  const all: TemporalPanelProps = {
    projectId: "proj-1",
    snapshot,
    node,
    draftGeneration: 0,
    editable: true,
    port,
    ...props,
  };
  const view = render(
    <I18nProvider>
      <TemporalPanel {...all} />
    </I18nProvider>,
  );
  const rerender = (next: Partial<TemporalPanelProps>) =>
    view.rerender(
      <I18nProvider>
        <TemporalPanel {...all} {...next} />
      </I18nProvider>,
    );
  return { ...view, rerender };
}

/** Lets pending promises settle under fake timers. */
async function settle(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function type(text: string) {
  const field = screen.getByRole("textbox", { name: "Temporal girdi" });
  for (let i = 1; i <= text.length; i++) fireEvent.change(field, { target: { value: text.slice(0, i) } });
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("temporal panel", () => {
  it("raises the draft generation with every keystroke", async () => {
    panel(fakePort());
    await settle();
    expect(screen.getByTestId("temporal-capability")).toHaveTextContent("Kalıcı iş servisi hazır");
    type("{ }");
    expect(screen.getByTestId("temporal-generation")).toHaveTextContent(
      "Kaydedilmiş snapshot: snap-1 · Taslak generation: 4",
    );
  });

  it("submits past the listed generations with the pinned snapshot and node", async () => {
    let answerList: (entries: TemporalJobEntry[]) => void = () => {};
    const port = fakePort([], {
      listTemporalJobs: vi.fn(() => new Promise<TemporalJobEntry[]>((resolve) => (answerList = resolve))),
    });
    panel(port);
    // Typed before the list arrived: the loaded jobs no longer choose the draft generation.
    type("{} ");
    answerList([listed(job("job-a", 2)), listed(job("job-b", 5))]);
    await settle();
    expect(screen.getByTestId("temporal-generation")).toHaveTextContent("Taslak generation: 4");
    expect(screen.queryByTestId("temporal-job-id")).toBeNull();
    fireEvent.click(screen.getByTestId("temporal-submit"));
    await settle();
    expect(port.submitTemporalJob).toHaveBeenCalledWith("proj-1", {
      snapshot: { snapshot_id: "snap-1", graph_digest: "sha256:g1" },
      solution: { node_id: "Sn-BRAKE", revision: 3 },
      generation: 6,
      idempotency_key: "key-1",
      input: {},
    });
    expect(screen.getByTestId("temporal-job-id")).toHaveTextContent(/^Kayıtlı iş: job-new$/);
    expect(screen.getByTestId("temporal-generation")).toHaveTextContent("Taslak generation: 6");
    expect(screen.getByTestId("temporal-freshness")).toHaveTextContent("current");
    expect(screen.getByRole("listbox", { name: "Temporal iş geçmişi" })).toHaveTextContent(
      "job-new · g6 · queued",
    );
  });

  it("shows a job submitted before a fault-parameter change as stale", async () => {
    const view = panel(fakePort(), { draftGeneration: 2 });
    await settle();
    type("{}");
    fireEvent.click(screen.getByTestId("temporal-submit"));
    await settle();
    expect(screen.getByTestId("temporal-freshness")).toHaveTextContent("current");
    view.rerender({ draftGeneration: 3 });
    expect(screen.getByTestId("temporal-freshness")).toHaveTextContent(
      "stale — eski sürüm / yeni taslak için geçerli değil",
    );
  });

  it("shows a job listed from the engine as stale once fault parameters are set", async () => {
    const port = fakePort([listed(job("job-a", 1), "unchecked")]);
    const view = panel(port, { draftGeneration: 0 });
    await settle();
    expect(screen.getByTestId("temporal-freshness")).toHaveTextContent(/^unchecked$/);
    view.rerender({ draftGeneration: 1 });
    expect(screen.getByTestId("temporal-freshness")).toHaveTextContent("stale — eski sürüm");
  });

  it("keeps an invalid draft and reports the parser's message", async () => {
    const port = fakePort();
    panel(port);
    await settle();
    type("{x");
    fireEvent.click(screen.getByTestId("temporal-submit"));
    await settle();
    let parserMessage = "";
    try {
      JSON.parse("{x");
    } catch (error) {
      parserMessage = (error as Error).message;
    }
    expect(screen.getByRole("alert")).toHaveTextContent(`${parserMessage} · Taslak korunuyor.`, {
      normalizeWhitespace: false,
    });
    expect(screen.getByTestId("temporal-input")).toHaveValue("{x");
    expect(screen.getByTestId("temporal-generation")).toHaveTextContent("Taslak generation: 3");
    expect(port.submitTemporalJob).not.toHaveBeenCalled();
    expect(screen.getByTestId("temporal-submit")).toBeEnabled();
  });

  it.each(["succeeded", "failed", "cancelled"])("offers no cancel for a %s job", async (state) => {
    panel(fakePort([listed(job("job-a", 1, state))]));
    await settle();
    expect(screen.getByTestId("temporal-state")).toHaveTextContent(state);
    expect(screen.queryByTestId("temporal-cancel")).toBeNull();
  });

  it("cancels a running job and shows the engine's answer", async () => {
    const port = fakePort([listed(job("job-a", 1, "running"))]);
    panel(port);
    await settle();
    fireEvent.click(screen.getByTestId("temporal-cancel"));
    await settle();
    expect(port.cancelTemporalJob).toHaveBeenCalledWith("proj-1", "job-a");
    expect(screen.getByTestId("temporal-state")).toHaveTextContent("cancelled");
    expect(screen.queryByTestId("temporal-cancel")).toBeNull();
  });

  it("reports the service unavailable when the engine cannot be asked, and lets nobody submit", async () => {
    const refused = Object.assign(new Error("Network Error"), { code: "ERR_NETWORK" });
    const port = fakePort([], { temporalCapabilities: vi.fn(async () => Promise.reject(refused)) });
    panel(port);
    expect(screen.getByTestId("temporal-capability")).toHaveTextContent("Servis denetleniyor");
    await settle();
    expect(screen.getByTestId("temporal-capability")).toHaveTextContent(
      "Capability unavailable — web demo / backend yok",
    );
    type("{}");
    expect(screen.getByTestId("temporal-submit")).toBeDisabled();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("keeps listed jobs selectable while the service reports itself unavailable", async () => {
    const port = fakePort([listed(job("job-a", 1)), listed(job("job-b", 2))], {
      temporalCapabilities: vi.fn(async () => ({ available: false })),
    });
    panel(port);
    await settle();
    expect(screen.getByTestId("temporal-job-id")).toHaveTextContent("job-b");
    fireEvent.change(screen.getByRole("listbox", { name: "Temporal iş geçmişi" }), {
      target: { value: "job-a" },
    });
    await settle();
    expect(screen.getByTestId("temporal-job-id")).toHaveTextContent("job-a");
    type("{}");
    expect(screen.getByTestId("temporal-submit")).toBeDisabled();
  });

  it("opens read-only for the viewer", async () => {
    panel(fakePort([listed(job("job-a", 1, "queued"))]), { editable: false });
    await settle();
    expect(screen.getByTestId("temporal-input")).toHaveAttribute("readonly");
    expect(screen.getByTestId("temporal-submit")).toBeDisabled();
    expect(screen.getByTestId("temporal-cancel")).toBeDisabled();
  });

  it("polls the selected job every 600 ms and fetches its result once it has one", async () => {
    let state: TemporalJob = job("job-a", 1, "running");
    const port = fakePort([], {
      listTemporalJobs: vi.fn(async () => [listed(state)]),
      getTemporalJob: vi.fn(async () => listed(state)),
    });
    panel(port);
    await settle();
    expect(port.getTemporalJob).toHaveBeenCalledTimes(1);
    await settle(599);
    expect(port.getTemporalJob).toHaveBeenCalledTimes(1);
    await settle(1);
    expect(port.getTemporalJob).toHaveBeenCalledTimes(2);
    expect(port.getTemporalResult).not.toHaveBeenCalled();
    state = job("job-a", 1, "succeeded", { result_artifact: { artifact_id: "art-1", digest: "d" } });
    await settle(600);
    expect(port.getTemporalResult).toHaveBeenCalledWith("proj-1", "job-a");
    expect(screen.getByTestId("temporal-state")).toHaveTextContent("succeeded");
    // Finished jobs keep being polled while selected.
    await settle(600);
    expect(port.getTemporalJob).toHaveBeenCalledTimes(4);
    expect(port.getTemporalResult).toHaveBeenCalledTimes(2);

    const shown = screen.getByTestId("temporal-result");
    expect(shown).toHaveTextContent("Sonuç: holds_to_horizon · Solver: unsat · Checker: sample_replayed");
    expect(shown).toHaveTextContent("Kapsam: bounded: ticks 0..2");
    expect(shown).toHaveTextContent(
      "Eksikler / uygulanabilirlik: model-level result; holds for the model as written",
    );
    const trace = screen.getByTestId("temporal-oscilloscope");
    expect(trace).toHaveTextContent("Exact replay trace · 3 samples");
    expect(within(trace).getByRole("img", { name: "Replay signals: fault and safe" })).toBeInTheDocument();
    const rows = screen.getAllByTestId("temporal-trace-row");
    expect(rows.map((r) => r.firstElementChild?.textContent)).toEqual(["0 / 0", "1 / 0.1", "2 / 0.2"]);
    fireEvent.click(within(rows[0]).getByRole("button", { name: "REQ-BRK-7:120–188" }));
    expect(screen.getByTestId("temporal-source").textContent).toBe(
      '{\n  "document_id": "REQ-BRK-7",\n  "start": 120,\n  "end": 188\n}',
    );
  });

  it("turns a failed poll into the error line and goes on polling", async () => {
    const port = fakePort([listed(job("job-a", 1, "running"))]);
    vi.mocked(port.getTemporalJob).mockRejectedValueOnce(new Error("gone"));
    panel(port);
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("formatted: gone · Taslak korunuyor.");
    await settle(600);
    expect(port.getTemporalJob).toHaveBeenCalledTimes(2);
  });

  it("stops polling when the panel closes and ignores answers that arrive afterwards", async () => {
    let answer: (entry: TemporalJobEntry) => void = () => {};
    const port = fakePort([listed(job("job-a", 1, "running"))]);
    vi.mocked(port.getTemporalJob).mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const view = panel(port);
    await settle();
    expect(port.getTemporalJob).toHaveBeenCalledTimes(1);
    view.unmount();
    answer(listed(job("job-a", 1, "succeeded", { result_artifact: { artifact_id: "a", digest: "d" } })));
    await settle(1800);
    expect(port.getTemporalJob).toHaveBeenCalledTimes(1);
    expect(port.getTemporalResult).not.toHaveBeenCalled();
  });

  it("never lets an older poll answer overwrite a newer one", async () => {
    let answerFirst: (entry: TemporalJobEntry) => void = () => {};
    const port = fakePort([listed(job("job-a", 1, "running"))]);
    vi.mocked(port.getTemporalJob)
      .mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)))
      .mockImplementationOnce(async () => listed(job("job-a", 1, "succeeded")));
    panel(port);
    await settle();
    await settle(600);
    expect(screen.getByTestId("temporal-state")).toHaveTextContent("succeeded");
    answerFirst(listed(job("job-a", 1, "running")));
    await settle();
    expect(screen.getByTestId("temporal-state")).toHaveTextContent("succeeded");
  });

  it("polls only the job that is selected now", async () => {
    const port = fakePort([listed(job("job-a", 1, "running")), listed(job("job-b", 2, "running"))]);
    panel(port);
    await settle();
    fireEvent.change(screen.getByRole("listbox", { name: "Temporal iş geçmişi" }), {
      target: { value: "job-a" },
    });
    await settle();
    vi.mocked(port.getTemporalJob).mockClear();
    await settle(1800);
    expect(vi.mocked(port.getTemporalJob).mock.calls.map((call) => call[1])).toEqual([
      "job-a",
      "job-a",
      "job-a",
    ]);
  });
});
