// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { setActiveRbacUser } from "../active-user";
import { demoLedgerVerification, demoSignoffRecord, demoSubmittedSignoff } from "./signoff";

afterEach(() => setActiveRbacUser("usr_admin", "admin"));

describe("demo sign-off", () => {
  const context = { snapshot_id: "snap-9", snapshot_digest: "sd-9", node_content_digest: "nd-9" };

  it("reads as approved with an empty history", () => {
    const record = demoSignoffRecord("p1", "Sn-RADAR");
    expect(record.policy).toMatchObject({
      policy_id: "policy-Sn-RADAR",
      policy_generation: 1,
      current_signoff_status: "APPROVED",
      updated_by: "usr_admin",
    });
    expect(record.authorization_context.node_content_digest).toBe("digest-node-Sn-RADAR");
    expect(record).toMatchObject({
      audit_history: [],
      allowed_actions: ["APPROVE", "REJECT"],
      trusted: false,
    });
  });

  it.each<[string, string]>([
    ["APPROVE", "APPROVED"],
    ["REJECT", "REJECTED"],
    ["SUBMIT_REVIEW", "DRAFT"],
    ["REVOKE", "DRAFT"],
  ])("%s leads to %s, one generation on, by the active user", (action, status) => {
    setActiveRbacUser("usr_approver", "approver");
    const record = demoSubmittedSignoff("p1", "G-OP-001", action, context, 7);
    expect(record.policy).toMatchObject({
      policy_generation: 8,
      current_signoff_status: status,
      last_signoff_user_id: "usr_approver",
      updated_by: "usr_approver",
    });
    expect(record.policy.last_signoff_timestamp).toBe(record.policy.updated_at);
    expect(record.authorization_context).toEqual(context);
  });

  it("ledger check answers an intact chain of 12 records", () => {
    expect(demoLedgerVerification()).toMatchObject({
      is_valid: true,
      total_records: 12,
      root_digest: "genesis-digest-autoware",
      latest_digest: "latest-digest-autoware",
    });
  });
});
