// Requirements ingest: the streaming ReqIF job and the sample and parse services.
import { engineOnly, fixtureFallback } from "../fallback";
import { engineHttp, segment } from "../http";
import { saveDownload } from "../download";
import { errorBodyAsJson } from "./raw-errors";
import type { IngestJob, ReqifItemsRecord } from "../records/ingest";
import { DEMO_JOB_PREFIX, demoIngestJob, demoIngestJobWithResult } from "../demo/ingest";

const REQIF = "/api/backend/v1/integrations/reqif";

/** The snapshot written as ReqIF 1.2 by the engine, saved as a file. Desktop mode only. */
export async function downloadSnapshotReqif(projectId: string, snapshotId: string): Promise<void> {
  const response = await engineOnly(() =>
    errorBodyAsJson(() =>
      engineHttp.get<ArrayBuffer>(
        `/api/backend/v1/projects/${segment(projectId)}/snapshots/${segment(snapshotId)}/reqif`,
        { responseType: "arraybuffer" },
      ),
    ),
  );
  saveDownload(new Uint8Array(response.data), `${snapshotId}.reqif`, "application/xml");
}

function ingestPath(rest: string, projectId?: string): string {
  return projectId
    ? `/api/backend/v1/projects/${segment(projectId)}/ingest/${rest}`
    : `/api/backend/v1/ingest/${rest}`;
}

/** A plain download link: no token or user header, resolved against the page's own origin. */
export function getCsvTemplateUrl(): string {
  return `${REQIF}/template.csv`;
}

export function uploadReqIFStream(file: Blob, projectId?: string): Promise<IngestJob> {
  const send = async () => {
    const form = new FormData();
    form.append("file", file);
    return (
      await engineHttp.post<IngestJob>(ingestPath("reqif-stream", projectId), form, {
        headers: { "Content-Type": "multipart/form-data" },
      })
    ).data;
  };
  return fixtureFallback(send, demoIngestJobWithResult, () => demoIngestJob());
}

export function getIngestJobStatus(jobId: string, projectId?: string): Promise<IngestJob> {
  if (jobId.startsWith(DEMO_JOB_PREFIX)) return Promise.resolve(demoIngestJob(jobId));
  return fixtureFallback(
    async () => (await engineHttp.get<IngestJob>(ingestPath(`jobs/${segment(jobId)}`, projectId))).data,
    () => demoIngestJob(jobId),
  );
}

export function getReqIFSample(): Promise<ReqifItemsRecord> {
  return engineOnly(async () => (await engineHttp.get<ReqifItemsRecord>(`${REQIF}/sample`)).data);
}

export function parseReqIFXml(xmlContent: string): Promise<ReqifItemsRecord> {
  return engineOnly(
    async () => (await engineHttp.post<ReqifItemsRecord>(`${REQIF}/parse`, { xml_content: xmlContent })).data,
  );
}

export function getCsvSample(): Promise<ReqifItemsRecord> {
  return engineOnly(async () => (await engineHttp.get<ReqifItemsRecord>(`${REQIF}/csv-sample`)).data);
}

export function parseCsvContent(csvContent: string): Promise<ReqifItemsRecord> {
  return engineOnly(
    async () =>
      (await engineHttp.post<ReqifItemsRecord>(`${REQIF}/parse-csv`, { csv_content: csvContent })).data,
  );
}
