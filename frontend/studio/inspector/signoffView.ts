// What the inspector's sign-off and audit-chain sections show for a record: plain functions
// of the engine's answers, so the views only render.
import type {
  AuditHistoryEntry,
  LedgerVerification,
  SignoffAction,
  SignoffRecord,
} from "../../engine/records/signoff";

export type SignoffTone = "emerald" | "sky" | "rose" | "purple" | "amber";
export type SignoffGlyph = "check" | "clock" | "alert" | "warning";

export interface SignoffBadge {
  labelKey: string;
  tone: SignoffTone;
  glyph: SignoffGlyph;
}

const BADGES: Record<string, SignoffBadge> = {
  APPROVED: { labelKey: "inspector.approvedStatus", tone: "emerald", glyph: "check" },
  IN_REVIEW: { labelKey: "inspector.inReviewStatus", tone: "sky", glyph: "clock" },
  REJECTED: { labelKey: "inspector.rejectedStatus", tone: "rose", glyph: "alert" },
  INVALIDATED: { labelKey: "inspector.invalidatedStatus", tone: "purple", glyph: "warning" },
};
const DRAFT_BADGE: SignoffBadge = { labelKey: "inspector.draftStatus", tone: "amber", glyph: "clock" };

/** Any status the engine may add later, and no record at all, show as draft. */
export function signoffBadge(record: SignoffRecord | null): SignoffBadge {
  const status = record?.policy.current_signoff_status;
  return (status !== undefined && BADGES[status]) || DRAFT_BADGE;
}

export interface ActionButton {
  action: Exclude<SignoffAction, "VIEW">;
  labelKey: string;
  titleKey: string;
  testId: string;
}

const BUTTONS: readonly ActionButton[] = [
  {
    action: "SUBMIT_REVIEW",
    labelKey: "inspector.submitReview",
    titleKey: "inspector.submitReviewTitle",
    testId: "btn-submit-review",
  },
  {
    action: "APPROVE",
    labelKey: "inspector.approve",
    titleKey: "inspector.approveTitle",
    testId: "btn-approve-node",
  },
  {
    action: "REJECT",
    labelKey: "inspector.reject",
    titleKey: "inspector.rejectTitle",
    testId: "btn-reject-node",
  },
  {
    action: "REVOKE",
    labelKey: "inspector.revoke",
    titleKey: "inspector.revokeTitle",
    testId: "btn-revoke-node",
  },
];

export function allowedActions(record: SignoffRecord | null): readonly string[] {
  return record?.allowed_actions ?? ["VIEW"];
}

/** Buttons only when the engine allows more than one thing and no decision is open. */
export function actionButtons(record: SignoffRecord | null, pending: string | null): ActionButton[] {
  const allowed = allowedActions(record);
  if (allowed.length <= 1 || pending !== null) return [];
  return BUTTONS.filter((button) => allowed.includes(button.action));
}

/** The reviewer edited the node herself; the engine still decides what she may do. */
export function showsSeparationWarning(record: SignoffRecord | null, currentUserId: string): boolean {
  const policy = record?.policy;
  return (
    policy !== undefined &&
    policy.current_signoff_status === "IN_REVIEW" &&
    policy.last_editor_user_id !== undefined &&
    policy.last_editor_user_id === currentUserId
  );
}

/** An empty or blank rationale is not sent at all. */
export function rationaleToSend(text: string): string | undefined {
  const trimmed = text.trim();
  return trimmed === "" ? undefined : trimmed;
}

/** "2026-09-25T10:11:12.345Z" → "2026-09-25 10:11:12". */
export function shortTime(timestamp: string | undefined): string {
  return (timestamp ?? "").slice(0, 19).replace("T", " ");
}

export interface AuditEntryView {
  key: string;
  action: string;
  time: string;
  who: string;
  /** The previous state, or null when the entry has none. */
  from: string | null;
  to: string;
  rationale: string | null;
}

export function auditEntryView(entry: AuditHistoryEntry, index: number): AuditEntryView {
  return {
    key: `${String(entry.log_id)}-${index}`,
    action: entry.action,
    time: shortTime(entry.timestamp),
    who: `${entry.user_display_name} (${entry.role_at_action})`,
    from: entry.previous_state ?? null,
    to: entry.new_state,
    rationale: entry.rationale ? `“${entry.rationale}”` : null,
  };
}

export interface VerificationView {
  valid: boolean;
  count: number;
  time: string;
  /** First 24 characters of the newest digest, shown for a valid chain. */
  rootPrefix: string | null;
  errorMessage: string | null;
  /** Shown whenever the engine names a record, 0 included. */
  tamperedId: string | null;
}

export function verificationView(result: LedgerVerification): VerificationView {
  const tampered = result.tampered_log_id;
  return {
    valid: result.is_valid,
    count: result.total_records,
    time: shortTime(result.verified_at),
    rootPrefix: result.is_valid && result.latest_digest ? `${result.latest_digest.slice(0, 24)}…` : null,
    errorMessage: result.is_valid ? null : (result.error_message ?? null),
    tamperedId: !result.is_valid && tampered !== undefined && tampered !== null ? String(tampered) : null,
  };
}

export function manifestFileName(nodeId: string, nowMs: number): string {
  return `audit-manifest-${nodeId}-${nowMs}.json`;
}
