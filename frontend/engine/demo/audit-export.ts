// The demo audit export: the manifest alone, packed as a stored ZIP.
import type { AuditExportManifest } from "../records/run";
import { nowIso } from "./clock";
import { DEMO_RULES } from "./runs";
import { storedZip } from "./stored-zip";

export const AUDIT_EXPORT_MEDIA_TYPE = "application/zip";

export function demoAuditExportManifest(projectId: string, runId: string): AuditExportManifest {
  return {
    schema_version: "talvek-audit-manifest/0.1",
    project_id: projectId,
    run_id: runId,
    exported_at: nowIso(),
    standard: "GSN v3",
    profile: "Table 1:2-2",
    claim_id: "G-OP-001",
    trusted: false,
    scope: "web_alpha_interactive_fixture",
    rules: [...DEMO_RULES],
    assurance_summary: {
      total_goals: 4,
      total_strategies: 3,
      total_solutions: 5,
      verified_acyclic: true,
      z3_solver_version: "5.1.0.0-demo",
    },
    disclaimer:
      "Client demo mode — production verification artifacts generated via air-gapped desktop binary.",
  };
}

export function demoAuditExport(projectId: string, runId: string): Uint8Array {
  const manifest = JSON.stringify(demoAuditExportManifest(projectId, runId), null, 2);
  return storedZip("manifest.json", new TextEncoder().encode(manifest));
}
