// Rules of the temporal evidence panel: which jobs belong to the node, which generation a draft
// or a submission carries, when a job no longer matches what the user is editing, and the texts
// of the job lines. Plain functions so the panel's view and hook stay thin.
import type { TemporalJob, TemporalJobEntry, TemporalJobRequest } from "../../engine/records/temporal";
import type { SnapshotRecord } from "../../engine";
import type { GsnNode } from "../../model";

export type Capability = "loading" | "available" | "unavailable";

export const CAPABILITY_TEXT: Record<Capability, string> = {
  available: "Kalıcı iş servisi hazır",
  loading: "Servis denetleniyor",
  unavailable: "Capability unavailable — web demo / backend yok",
};

export const STALE_TEXT = "stale — eski sürüm / yeni taslak için geçerli değil";
export const DRAFT_KEPT = " · Taslak korunuyor.";

const CANCELLABLE = new Set(["queued", "running"]);

export function capabilityOf(answer: { available?: unknown } | null | undefined): Capability {
  return answer?.available === true ? "available" : "unavailable";
}

/** The engine lists the whole project's jobs; the panel keeps this node's, in the engine's order. */
export function jobsOfNode(entries: readonly TemporalJobEntry[], nodeId: string): TemporalJobEntry[] {
  return entries.filter((entry) => entry.job?.pin?.solution?.node_id === nodeId);
}

export function highestGeneration(entries: readonly TemporalJobEntry[]): number {
  return entries.reduce((top, entry) => Math.max(top, entry.job.generation), Number.NEGATIVE_INFINITY);
}

/** A submission always goes past every generation the user has seen, listed or drafted. */
export function submissionGeneration(draftGeneration: number, entries: readonly TemporalJobEntry[]): number {
  return Math.max(draftGeneration, highestGeneration(entries)) + 1;
}

export function canSubmit(input: {
  editable: boolean;
  capability: Capability;
  submitting: boolean;
  draft: string;
}): boolean {
  return input.editable && input.capability === "available" && !input.submitting && input.draft.trim() !== "";
}

export type DraftParse = { ok: true; input: unknown } | { ok: false; message: string };

export function parseDraft(draft: string): DraftParse {
  try {
    return { ok: true, input: JSON.parse(draft) as unknown };
  } catch (error) {
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
}

export function submitBody(
  snapshot: Pick<SnapshotRecord, "snapshot_id" | "graph_digest">,
  node: Pick<GsnNode, "id"> & { revision?: number },
  generation: number,
  idempotencyKey: string,
  input: unknown,
): TemporalJobRequest {
  return {
    snapshot: { snapshot_id: snapshot.snapshot_id, graph_digest: snapshot.graph_digest },
    solution: { node_id: node.id, revision: node.revision ?? 1 },
    generation,
    idempotency_key: idempotencyKey,
    input,
  };
}

export function isCancellable(state: string): boolean {
  return CANCELLABLE.has(state);
}

export interface StalenessView {
  draftGeneration: number;
  snapshotId: string;
  studioGeneration: number;
  /** The studio generation recorded when the job was submitted here; jobs listed from the engine have none. */
  recordedStudioGeneration: number | undefined;
}

export function isStale(entry: TemporalJobEntry, view: StalenessView): boolean {
  return (
    entry.job.generation !== view.draftGeneration ||
    entry.job.pin.snapshot.snapshot_id !== view.snapshotId ||
    (view.recordedStudioGeneration ?? 0) !== view.studioGeneration ||
    entry.applicability?.freshness === "stale"
  );
}

export function freshnessText(entry: TemporalJobEntry, stale: boolean): string {
  return stale ? STALE_TEXT : String(entry.applicability?.freshness ?? "");
}

export function jobOptionText(job: TemporalJob): string {
  return `${job.job_id} · g${job.generation} · ${job.state}`;
}

export function consumersText(evidence: NonNullable<TemporalJobEntry["evidence"]>): string {
  const consumers = evidence.consumers.length > 0 ? evidence.consumers.join(", ") : "Yok";
  return `Bağlı Goal tüketicileri: ${consumers} · Bağlama snapshot’ı: ${evidence.attachment_snapshot.snapshot_id}`;
}
