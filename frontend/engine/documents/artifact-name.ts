// The file name the run history saves a run's artifact under.
import type { RunRecord } from "../records/run";

export function runArtifactFileName(run: Pick<RunRecord, "run_id" | "artifact">): string {
  return `run-${run.run_id}${run.artifact?.media_type === "application/zip" ? ".zip" : ".json"}`;
}
