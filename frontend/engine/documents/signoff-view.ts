// How sign-off records read when the engine leaves something out or sends a newer value.
import type { SignoffRecord, SignoffStatus } from "../records/signoff";

const KNOWN_STATUSES: readonly string[] = ["DRAFT", "IN_REVIEW", "APPROVED", "REJECTED", "INVALIDATED"];

export function signoffStatusOf(record: Pick<SignoffRecord, "policy"> | null | undefined): SignoffStatus {
  const status = record?.policy?.current_signoff_status;
  return typeof status === "string" && KNOWN_STATUSES.includes(status) ? (status as SignoffStatus) : "DRAFT";
}

/** A missing list means the user may only read. */
export function allowedSignoffActions(
  record: Pick<SignoffRecord, "allowed_actions"> | null | undefined,
): string[] {
  return Array.isArray(record?.allowed_actions) ? [...record.allowed_actions] : ["VIEW"];
}
