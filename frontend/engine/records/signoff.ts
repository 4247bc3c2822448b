// Per-node sign-off state, its audit chain and the chain check.

export type SignoffAction = "SUBMIT_REVIEW" | "APPROVE" | "REJECT" | "REVOKE" | "VIEW";
export type SignoffStatus = "DRAFT" | "IN_REVIEW" | "APPROVED" | "REJECTED" | "INVALIDATED";

export interface SignoffPolicy {
  policy_id: string;
  project_id: string;
  node_id: string;
  min_view_role: string;
  min_edit_role: string;
  min_approve_role: string;
  /** Raised by every accepted action; a submission must name the current one. */
  policy_generation: number;
  current_signoff_status: SignoffStatus | (string & {});
  last_editor_user_id?: string;
  last_signoff_user_id?: string;
  last_signoff_timestamp?: string;
  updated_at: string;
  updated_by: string;
}

/** The content a sign-off is bound to. */
export interface AuthorizationContext {
  snapshot_id: string;
  snapshot_digest: string;
  node_content_digest: string;
}

export interface AuditHistoryEntry {
  log_id: string | number;
  action: string;
  timestamp: string;
  user_display_name: string;
  role_at_action: string;
  previous_state: string | null;
  new_state: string;
  rationale?: string;
}

export interface SignoffRecord {
  policy: SignoffPolicy;
  authorization_context: AuthorizationContext;
  audit_history: AuditHistoryEntry[];
  /** Missing means read-only. */
  allowed_actions?: (SignoffAction | (string & {}))[];
  trusted: boolean;
}

export interface NodeAuditManifest {
  schema_version: "talvek-audit-manifest/0.1" | (string & {});
  project_id: string;
  node_id: string;
  total_records: number;
  genesis_digest: string;
  latest_digest: string;
  manifest_digest: string;
  generated_at: string;
  entries: unknown[];
}

export interface LedgerVerification {
  is_valid: boolean;
  total_records: number;
  root_digest: string;
  latest_digest: string;
  verified_at: string;
  error_message?: string;
  tampered_log_id?: string | number | null;
}
