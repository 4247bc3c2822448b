// The analysis bar's algorithms: gap scan, change-impact simulation, audit export and artifact
// download. Every run reloads the project so the engine's run history is what the studio shows;
// every outcome is one toast and the gap set changes only after a completed scan.
import {
  asImpactArtifact,
  gapSetOf,
  impactCounts,
  runArtifactFileName,
  type GapsReport,
  type RunRecord,
  type RunRequest,
} from "../../engine";
import { loadProject } from "../shell/projectActions";
import type { StudioPort } from "../shell/studioData";
import {
  auditArchiveName,
  auditExportRequest,
  gapScanRequest,
  simulationRequest,
  type SimulationForm,
} from "./analysisRequests";

/** Client operations the analysis runs call; the real ones come from the engine module. */
export interface AnalysisOps {
  runAnalysis(projectId: string, request: RunRequest): Promise<RunRecord>;
  fetchArtifactJson(projectId: string, runId: string): Promise<unknown>;
  downloadArtifactBlob(projectId: string, runId: string, fileName?: string): Promise<void>;
}

function current(port: StudioPort) {
  const data = port.get();
  const projectId = data.currentProject?.project.project_id;
  const snapshot = data.currentSnapshot;
  return projectId === undefined || snapshot === null ? null : { projectId, snapshot };
}

/** Runs `body` with analysisRunning on, and always turns it off again. */
async function running(port: StudioPort, body: () => Promise<void>): Promise<void> {
  port.update({ analysisRunning: true });
  try {
    await body();
  } finally {
    port.update({ analysisRunning: false });
  }
}

const completedWithArtifact = (run: RunRecord) => run.status === "completed" && run.artifact !== null;

function freshnessUnknownCount(report: unknown): number {
  const list = (report as Partial<GapsReport> | null)?.freshness_unknown;
  return Array.isArray(list) ? list.length : 0;
}

export async function runGapScan(port: StudioPort, ops: AnalysisOps): Promise<void> {
  const target = current(port);
  if (target === null) return;
  const { projectId, snapshot } = target;
  await running(port, async () => {
    try {
      const run = await ops.runAnalysis(projectId, gapScanRequest(snapshot));
      await loadProject(port, projectId);
      if (!completedWithArtifact(run)) {
        port.toast(
          "error",
          run.error ?? port.t("studio.gapsRejected"),
          port.t("studio.analysisRejectedTitle"),
        );
        return;
      }
      const report = await ops.fetchArtifactJson(projectId, run.run_id);
      const gaps = gapSetOf(report as Partial<GapsReport>);
      port.update({ gapNodeIds: gaps });
      if (gaps.size > 0)
        port.toast(
          "warning",
          port.t("studio.gapsFound", { count: gaps.size }),
          port.t("studio.gapsCompleteTitle"),
        );
      else port.toast("info", port.t("studio.noGaps"), port.t("studio.scanCompleteTitle"));
      const unknown = freshnessUnknownCount(report);
      if (unknown > 0)
        port.toast(
          "warning",
          port.t("studio.freshnessUnknown", { count: unknown }),
          port.t("studio.missingProvenanceTitle"),
        );
    } catch (error) {
      port.toast("error", port.ops.formatApiError(error), port.t("studio.gapsErrorTitle"));
    }
  });
}

class FormatError extends Error {}

export async function runSimulation(port: StudioPort, ops: AnalysisOps, form: SimulationForm): Promise<void> {
  const target = current(port);
  if (target === null || form.claimId === "" || form.evidenceId === "") return;
  const { projectId, snapshot } = target;
  await running(port, async () => {
    try {
      const run = await ops.runAnalysis(projectId, simulationRequest(snapshot, form));
      await loadProject(port, projectId);
      if (run.status !== "completed") {
        port.toast(
          "error",
          run.error ?? port.t("studio.simulationRejected"),
          port.t("studio.simulationErrorTitle"),
        );
        return;
      }
      const artifact = asImpactArtifact(await ops.fetchArtifactJson(projectId, run.run_id));
      if (artifact === null) throw new FormatError(port.t("studio.simulationFormat"));
      const counts = impactCounts(artifact);
      port.toast(
        "success",
        port.t("studio.simulationResults", { affected: counts.affected, missing: counts.missingValues }),
        port.t("studio.simulationResultsTitle"),
      );
    } catch (error) {
      const message = error instanceof FormatError ? error.message : port.ops.formatApiError(error);
      port.toast("error", message, port.t("studio.simulationFailedTitle"));
    }
  });
}

export async function runAuditExport(port: StudioPort, ops: AnalysisOps, claimId: string): Promise<void> {
  const target = current(port);
  if (target === null || claimId === "") return;
  const { projectId, snapshot } = target;
  await running(port, async () => {
    try {
      const run = await ops.runAnalysis(projectId, auditExportRequest(snapshot, claimId));
      await loadProject(port, projectId);
      if (!completedWithArtifact(run)) {
        port.toast(
          "error",
          run.error ?? port.t("studio.auditRejected"),
          port.t("studio.exportRejectedTitle"),
        );
        return;
      }
      await ops.downloadArtifactBlob(projectId, run.run_id, auditArchiveName(projectId, claimId));
      port.toast("success", port.t("studio.auditDownloaded"), port.t("studio.auditSuccessTitle"));
    } catch (error) {
      port.toast("error", port.ops.formatApiError(error), port.t("studio.auditErrorTitle"));
    }
  });
}

export async function downloadRunArtifact(port: StudioPort, ops: AnalysisOps, run: RunRecord): Promise<void> {
  const projectId = port.get().currentProject?.project.project_id;
  if (projectId === undefined) return;
  try {
    await ops.downloadArtifactBlob(projectId, run.run_id, runArtifactFileName(run));
    port.toast("info", port.t("studio.downloadCompleted"));
  } catch (error) {
    port.toast("error", port.ops.formatApiError(error), port.t("studio.downloadFailedTitle"));
  }
}
