// Web demo answers of the sign-off operations. Nothing is remembered between calls.
import { getActiveRbacUser } from "../active-user";
import type {
  AuthorizationContext,
  LedgerVerification,
  NodeAuditManifest,
  SignoffPolicy,
  SignoffRecord,
} from "../records/signoff";
import { nowIso } from "./clock";

const DEMO_ALLOWED_ACTIONS = ["APPROVE", "REJECT"] as const;

function demoPolicy(projectId: string, nodeId: string, now: string): SignoffPolicy {
  return {
    policy_id: `policy-${nodeId}`,
    project_id: projectId,
    node_id: nodeId,
    min_view_role: "viewer",
    min_edit_role: "editor",
    min_approve_role: "approver",
    policy_generation: 1,
    current_signoff_status: "APPROVED",
    updated_at: now,
    updated_by: "usr_admin",
  };
}

export function demoSignoffRecord(projectId: string, nodeId: string): SignoffRecord {
  return {
    policy: demoPolicy(projectId, nodeId, nowIso()),
    authorization_context: {
      snapshot_id: "snap-autoware-001",
      snapshot_digest: "digest-autoware-001",
      node_content_digest: `digest-node-${nodeId}`,
    },
    audit_history: [],
    allowed_actions: [...DEMO_ALLOWED_ACTIONS],
    trusted: false,
  };
}

function statusAfter(action: string): SignoffPolicy["current_signoff_status"] {
  if (action === "APPROVE") return "APPROVED";
  if (action === "REJECT") return "REJECTED";
  return "DRAFT";
}

export function demoSubmittedSignoff(
  projectId: string,
  nodeId: string,
  action: string,
  context: AuthorizationContext,
  expectedPolicyGeneration: number,
): SignoffRecord {
  const now = nowIso();
  const { userId } = getActiveRbacUser();
  return {
    policy: {
      ...demoPolicy(projectId, nodeId, now),
      policy_generation: expectedPolicyGeneration + 1,
      current_signoff_status: statusAfter(action),
      last_signoff_user_id: userId,
      last_signoff_timestamp: now,
      updated_by: userId,
    },
    authorization_context: context,
    audit_history: [],
    allowed_actions: [...DEMO_ALLOWED_ACTIONS],
    trusted: false,
  };
}

export function demoNodeAuditManifest(projectId: string, nodeId: string): NodeAuditManifest {
  return {
    schema_version: "talvek-audit-manifest/0.1",
    project_id: projectId,
    node_id: nodeId,
    total_records: 1,
    genesis_digest: "genesis-digest",
    latest_digest: "latest-digest",
    manifest_digest: "manifest-digest",
    generated_at: nowIso(),
    entries: [],
  };
}

export function demoLedgerVerification(): LedgerVerification {
  return {
    is_valid: true,
    total_records: 12,
    root_digest: "genesis-digest-autoware",
    latest_digest: "latest-digest-autoware",
    verified_at: nowIso(),
  };
}
