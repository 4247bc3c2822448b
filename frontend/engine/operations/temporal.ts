// Temporal evidence jobs: engine only, in both modes.
import { engineOnly } from "../fallback";
import { engineHttp, segment } from "../http";
import type {
  TemporalCapabilities,
  TemporalJob,
  TemporalJobEntry,
  TemporalJobRequest,
  TemporalResult,
} from "../records/temporal";

function jobsPath(projectId: string): string {
  return `/api/backend/v1/projects/${segment(projectId)}/temporal-jobs`;
}

export function temporalCapabilities(projectId: string): Promise<TemporalCapabilities> {
  return engineOnly(
    async () => (await engineHttp.get<TemporalCapabilities>(`${jobsPath(projectId)}/capabilities`)).data,
  );
}

export function listTemporalJobs(projectId: string): Promise<TemporalJobEntry[]> {
  return engineOnly(async () => (await engineHttp.get<TemporalJobEntry[]>(jobsPath(projectId))).data);
}

export function submitTemporalJob(projectId: string, request: TemporalJobRequest): Promise<TemporalJob> {
  return engineOnly(async () => (await engineHttp.post<TemporalJob>(jobsPath(projectId), request)).data);
}

export function getTemporalJob(projectId: string, jobId: string): Promise<TemporalJobEntry> {
  return engineOnly(
    async () => (await engineHttp.get<TemporalJobEntry>(`${jobsPath(projectId)}/${segment(jobId)}`)).data,
  );
}

export function getTemporalResult(projectId: string, jobId: string): Promise<TemporalResult> {
  return engineOnly(
    async () =>
      (await engineHttp.get<TemporalResult>(`${jobsPath(projectId)}/${segment(jobId)}/result`)).data,
  );
}

export function cancelTemporalJob(projectId: string, jobId: string): Promise<TemporalJob> {
  return engineOnly(
    async () => (await engineHttp.post<TemporalJob>(`${jobsPath(projectId)}/${segment(jobId)}/cancel`)).data,
  );
}
