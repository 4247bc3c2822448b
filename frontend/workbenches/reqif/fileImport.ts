// Importing a chosen file: ReqIF files stream to an engine job polled every 350 ms, with the
// text parse as fallback; other files are read as text and parsed as XML or CSV.
import type { IngestJob, ReqifItemsRecord, ReqifMappingItem } from "../../engine/records/ingest";
import { looksLikeXml, takesStreamingPath } from "./reviewLogic";

export const POLL_INTERVAL_MS = 350;

export interface StreamProgress {
  jobId: string | null;
  total: number;
  parsed: number;
  percentage: number;
  memoryMb: number;
  phase: string;
}

export interface IngestOps {
  uploadReqIFStream(file: Blob): Promise<IngestJob>;
  getIngestJobStatus(jobId: string): Promise<IngestJob>;
  parseReqIFXml(text: string): Promise<ReqifItemsRecord>;
  parseCsvContent(text: string): Promise<ReqifItemsRecord>;
}

export interface ImportHooks {
  t(key: string): string;
  progress(progress: StreamProgress | null): void;
  pasteText(text: string): void;
  /** A non-empty list of parsed items; the workbench makes them its items. */
  items(items: ReqifMappingItem[]): void;
  wait(ms: number): Promise<void>;
  warn(message: string, error: unknown): void;
}

function nonEmpty(record: { items?: ReqifMappingItem[] } | undefined): ReqifMappingItem[] | null {
  const items = record?.items;
  return Array.isArray(items) && items.length > 0 ? items : null;
}

function progressOf(job: IngestJob, hooks: ImportHooks): StreamProgress {
  return {
    jobId: job.job_id,
    total: job.total_spec_objects,
    parsed: job.parsed_spec_objects,
    percentage: job.progress_percentage,
    memoryMb: job.memory_mb,
    phase: job.current_phase || hooks.t("reqif.parsing"),
  };
}

async function streamJob(file: File, ops: IngestOps, hooks: ImportHooks): Promise<void> {
  let job = await ops.uploadReqIFStream(file);
  const jobId = job.job_id;
  while (job.status === "queued" || job.status === "in_progress") {
    hooks.progress(progressOf(job, hooks));
    await hooks.wait(POLL_INTERVAL_MS);
    job = await ops.getIngestJobStatus(jobId);
  }
  if (job.status === "completed") {
    hooks.progress({ ...progressOf(job, hooks), percentage: 100, phase: hooks.t("reqif.completed") });
    const items = nonEmpty(job.result);
    if (items !== null) hooks.items(items);
    return;
  }
  if (job.status === "failed") throw new Error(job.error_message || hooks.t("reqif.parseFailed"));
}

async function parseText(text: string, ops: IngestOps, hooks: ImportHooks): Promise<void> {
  const record = looksLikeXml(text) ? await ops.parseReqIFXml(text) : await ops.parseCsvContent(text);
  const items = nonEmpty(record);
  if (items !== null) hooks.items(items);
}

/** Fails with the error the caller shows as "File parsing error: {message}". */
export async function importFile(file: File, ops: IngestOps, hooks: ImportHooks): Promise<void> {
  if (!takesStreamingPath(file.name)) {
    const text = await file.text();
    hooks.pasteText(text);
    return parseText(text, ops, hooks);
  }
  hooks.progress({
    jobId: null,
    total: 0,
    parsed: 0,
    percentage: 0,
    memoryMb: 0,
    phase: hooks.t("reqif.streamUploading"),
  });
  try {
    await streamJob(file, ops, hooks);
  } catch (error) {
    hooks.warn("ReqIF stream upload failed, trying text fallback:", error);
    const text = await file.text();
    hooks.pasteText(text);
    const record = await ops.parseReqIFXml(text);
    const items = nonEmpty(record);
    if (items !== null) hooks.items(items);
  } finally {
    hooks.progress(null);
  }
}
