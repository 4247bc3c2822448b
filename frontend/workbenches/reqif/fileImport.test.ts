import { describe, expect, it, vi } from "vitest";
import type { IngestJob } from "../../engine/records/ingest";
import { builtInAlmSample } from "./builtInSamples";
import {
  importFile,
  POLL_INTERVAL_MS,
  type ImportHooks,
  type IngestOps,
  type StreamProgress,
} from "./fileImport";

function job(status: IngestJob["status"], extra: Partial<IngestJob> = {}): IngestJob {
  return {
    job_id: "reqif-job-1",
    status,
    progress_percentage: 40,
    total_spec_objects: 0,
    parsed_spec_objects: 12,
    parsed_relations: 3,
    memory_mb: 21.25,
    current_phase: "Reading ReqIF stream",
    ...extra,
  };
}

function harness(ops: Partial<IngestOps>) {
  const progress: (StreamProgress | null)[] = [];
  const waits: number[] = [];
  const pasted: string[] = [];
  const items: string[][] = [];
  const warn = vi.fn();
  const hooks: ImportHooks = {
    t: (key) => key,
    progress: (p) => progress.push(p),
    pasteText: (text) => pasted.push(text),
    items: (list) => items.push(list.map((item) => item.id)),
    wait: async (ms) => {
      waits.push(ms);
    },
    warn,
  };
  const fullOps: IngestOps = {
    uploadReqIFStream: vi.fn(async () => job("queued")),
    getIngestJobStatus: vi.fn(async () => job("completed")),
    parseReqIFXml: vi.fn(async () => ({ items: [] })),
    parseCsvContent: vi.fn(async () => ({ items: [] })),
    ...ops,
  };
  return { hooks, ops: fullOps, progress, waits, pasted, items, warn };
}

describe("importFile", () => {
  it("streams a ReqIF file, polling every 350 ms until the job completes", async () => {
    const statuses = [
      job("in_progress"),
      job("in_progress", { parsed_spec_objects: 40 }),
      job("completed", {
        result: { items: builtInAlmSample().slice(0, 2) } as IngestJob["result"],
      }),
    ];
    const h = harness({ getIngestJobStatus: vi.fn(async () => statuses.shift()!) });
    await importFile(new File(["<REQ-IF/>"], "SPEC.REQIFZ"), h.ops, h.hooks);
    expect(h.waits).toEqual([POLL_INTERVAL_MS, POLL_INTERVAL_MS, POLL_INTERVAL_MS]);
    expect(h.progress[0]).toMatchObject({ percentage: 0, phase: "reqif.streamUploading" });
    expect(h.progress[1]).toMatchObject({ jobId: "reqif-job-1", parsed: 12, memoryMb: 21.25 });
    expect(h.progress.at(-2)).toMatchObject({ percentage: 100, phase: "reqif.completed" });
    expect(h.progress.at(-1)).toBeNull();
    expect(h.items).toEqual([["SG-AEB-01", "STRAT-AEB-01"]]);
    expect(h.ops.parseReqIFXml).not.toHaveBeenCalled();
  });

  it("falls back to the text parse when the job fails, with a console warning", async () => {
    const h = harness({
      getIngestJobStatus: vi.fn(async () => job("failed", { error_message: "the document ends early" })),
      parseReqIFXml: vi.fn(async () => ({ items: builtInAlmSample().slice(6) })),
    });
    await importFile(new File(["<REQ-IF>"], "cut.reqif"), h.ops, h.hooks);
    expect(h.warn).toHaveBeenCalledWith(
      "ReqIF stream upload failed, trying text fallback:",
      expect.any(Error),
    );
    expect(h.warn.mock.calls[0][1].message).toBe("the document ends early");
    expect(h.pasted).toEqual(["<REQ-IF>"]);
    expect(h.items).toEqual([["HAZ-FRONT-COLLISION"]]);
    expect(h.progress.at(-1)).toBeNull();
  });

  it("passes the fallback's failure on, after removing the progress", async () => {
    const h = harness({
      uploadReqIFStream: vi.fn(async () => {
        throw new Error("network");
      }),
      parseReqIFXml: vi.fn(async () => {
        throw new Error("not a ReqIF document");
      }),
    });
    await expect(importFile(new File(["x"], "a.reqif"), h.ops, h.hooks)).rejects.toThrow(
      "not a ReqIF document",
    );
    expect(h.progress.at(-1)).toBeNull();
  });

  it("keeps the items when a completed job holds none (the web demo's job)", async () => {
    const h = harness({ uploadReqIFStream: vi.fn(async () => job("completed", { result: undefined })) });
    await importFile(new File(["<x/>"], "a.reqif"), h.ops, h.hooks);
    expect(h.items).toEqual([]);
    expect(h.waits).toEqual([]);
  });

  it.each([
    ["matrix.csv", "id,title\nA,B", "parseCsvContent"],
    ["export.xml", "  <REQ-IF/>", "parseReqIFXml"],
  ] as const)("reads %s as text and parses it by its first character", async (name, text, op) => {
    const h = harness({ [op]: vi.fn(async () => ({ items: builtInAlmSample().slice(0, 1) })) });
    await importFile(new File([text], name), h.ops, h.hooks);
    expect(h.ops[op]).toHaveBeenCalledWith(text);
    expect(h.pasted).toEqual([text]);
    expect(h.items).toEqual([["SG-AEB-01"]]);
    expect(h.ops.uploadReqIFStream).not.toHaveBeenCalled();
  });
});
