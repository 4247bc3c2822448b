// The bodies of the three analysis runs, built from the current snapshot and the bar's form.
import type { RunRequest, SnapshotRecord } from "../../engine";

export type ChangeType = "invalidate" | "replace";

export interface SimulationForm {
  claimId: string;
  evidenceId: string;
  changeType: ChangeType;
  /** Sent exactly as typed; the engine judges the bounds. */
  lowerText: string;
  upperText: string;
}

export const INITIAL_SIMULATION_FORM: SimulationForm = {
  claimId: "",
  evidenceId: "",
  changeType: "invalidate",
  lowerText: "1/2",
  upperText: "3/4",
};

type SnapshotRef = Pick<SnapshotRecord, "snapshot_id" | "graph_digest">;

function snapshotOf(snapshot: SnapshotRef): RunRequest["snapshot"] {
  return { snapshot_id: snapshot.snapshot_id, graph_digest: snapshot.graph_digest };
}

export function gapScanRequest(snapshot: SnapshotRef): RunRequest {
  return { snapshot: snapshotOf(snapshot), operation: "gaps" };
}

export function auditExportRequest(snapshot: SnapshotRef, claimId: string): RunRequest {
  return { snapshot: snapshotOf(snapshot), operation: "audit_export", claim_id: claimId };
}

export function simulationRequest(snapshot: SnapshotRef, form: SimulationForm): RunRequest {
  return {
    snapshot: snapshotOf(snapshot),
    operation: "simulate_change",
    claim_id: form.claimId,
    change: {
      evidence_id: form.evidenceId,
      change:
        form.changeType === "invalidate"
          ? { type: "invalidate" }
          : {
              type: "replace_uncertain_value",
              uncertain_value: {
                interval: { lower: form.lowerText, upper: form.upperText },
                proof_status: "PARTIAL",
              },
            },
    },
  };
}

export function auditArchiveName(projectId: string, claimId: string): string {
  return `talvek-v-audit-${projectId}-${claimId}.zip`;
}
