// Analysis runs and their artifacts.
import { isDesktop } from "../host-bridge";
import { engineHttp, segment } from "../http";
import { fixtureFallback } from "../fallback";
import { saveDownload } from "../download";
import type { RunRecord, RunRequest } from "../records/run";
import { AUDIT_EXPORT_MEDIA_TYPE, demoAuditExport } from "../demo/audit-export";
import { DEMO_RUN_PREFIX, demoRun, emptyGapsReport, fixtureImpactArtifact } from "../demo/runs";
import { errorBodyAsJson } from "./raw-errors";

function artifactPath(projectId: string, runId: string): string {
  return `/api/backend/v1/projects/${segment(projectId)}/runs/${segment(runId)}/artifact`;
}

function answersFromFixtures(runId: string): boolean {
  return !isDesktop() || runId.startsWith(DEMO_RUN_PREFIX);
}

export function runAnalysis(projectId: string, request: RunRequest): Promise<RunRecord> {
  const send = async () =>
    (
      await engineHttp.post<RunRecord>(`/api/backend/v1/projects/${segment(projectId)}/runs`, request, {
        headers: { "Content-Type": "application/json" },
      })
    ).data;
  return fixtureFallback(send, () => demoRun(projectId, request));
}

export async function fetchArtifactJson(projectId: string, runId: string): Promise<unknown> {
  if (answersFromFixtures(runId)) {
    if (runId.includes("gaps")) return emptyGapsReport();
    if (runId.includes("simulate_change")) return fixtureImpactArtifact();
  }
  const response = await engineHttp.get<unknown>(artifactPath(projectId, runId), {
    headers: { Accept: "application/json" },
    responseType: "json",
  });
  return response.data;
}

export interface ArtifactDownload {
  bytes: Uint8Array;
  fileName: string;
  mediaType: string;
}

const CONTENT_DISPOSITION_FILE_NAME = /filename="?([^";]+)"?/;

/** The bytes of a run's artifact and the name and media type to save them under. */
export async function fetchArtifactDownload(
  projectId: string,
  runId: string,
  fileName?: string,
): Promise<ArtifactDownload> {
  if (answersFromFixtures(runId)) {
    return {
      bytes: demoAuditExport(projectId, runId),
      fileName: fileName || `talvek-v-audit-${projectId}-G-OP-001.zip`,
      mediaType: AUDIT_EXPORT_MEDIA_TYPE,
    };
  }
  const response = await errorBodyAsJson(() =>
    engineHttp.get<ArrayBuffer>(artifactPath(projectId, runId), { responseType: "arraybuffer" }),
  );
  const contentType = response.headers["content-type"];
  const disposition = response.headers["content-disposition"];
  const named =
    typeof disposition === "string" ? CONTENT_DISPOSITION_FILE_NAME.exec(disposition)?.[1] : undefined;
  return {
    bytes: new Uint8Array(response.data),
    fileName: fileName || named || `talvek-artifact-${runId}.bin`,
    mediaType: typeof contentType === "string" ? contentType : "application/octet-stream",
  };
}

export async function downloadArtifactBlob(
  projectId: string,
  runId: string,
  fileName?: string,
): Promise<void> {
  const artifact = await fetchArtifactDownload(projectId, runId, fileName);
  saveDownload(artifact.bytes, artifact.fileName, artifact.mediaType);
}
