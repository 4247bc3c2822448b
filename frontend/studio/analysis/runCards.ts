// What one run history card says about a run, as plain texts.
import type { RunRecord } from "../../engine";

type Translate = (key: string, params?: Record<string, unknown>) => string;

export interface RunCard {
  runId: string;
  completed: boolean;
  badge: string;
  operation: string;
  /** "[Claim: …]", or null for a run without a claim. */
  claim: string | null;
  details: string;
  error: string | null;
  /** Download label, or null when the run kept no artifact. */
  download: string | null;
}

const OPERATION_KEYS: Record<string, string> = {
  gaps: "runAction.operationGaps",
  simulate_change: "runAction.operationSimulate",
};

export function artifactSizeKb(byteLength: number): number {
  return Math.round(byteLength / 1024);
}

/** The time of day in the reader's own zone, in the interface language's format. */
export function localTimeOfDay(iso: string, locale: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : date.toLocaleTimeString(locale);
}

export function runCard(run: RunRecord, t: Translate, locale: string): RunCard {
  const completed = run.status === "completed";
  const claimId = run.request?.claim_id;
  return {
    runId: run.run_id,
    completed,
    badge: t(completed ? "runAction.completed" : "runAction.rejected"),
    operation: t(OPERATION_KEYS[run.request?.operation ?? ""] ?? "runAction.operationAudit"),
    claim: claimId ? `[${t("runAction.claim", { id: claimId })}]` : null,
    details: t("runAction.runDetails", {
      id: run.run_id,
      started: localTimeOfDay(run.started_at, locale),
      scope: run.scope,
    }),
    error: run.error ? t("runAction.error", { message: run.error }) : null,
    download: run.artifact
      ? t("runAction.download", { size: artifactSizeKb(run.artifact.byte_length) })
      : null,
  };
}
