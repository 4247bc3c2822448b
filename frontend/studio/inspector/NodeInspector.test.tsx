import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { LedgerVerification, SignoffRecord } from "../../engine/records/signoff";
import { I18nProvider } from "../../i18n";
import type { GsnNode } from "../../model";
import type { InspectorPort } from "./inspectorPort";
import { NodeInspector, type NodeInspectorProps } from "./NodeInspector";

const goal: GsnNode = { id: "G-1", revision: 1, kind: "goal", statement: "Braking stops in time" };
const solution: GsnNode = {
  id: "Sn-1",
  revision: 2,
  kind: "solution",
  statement: "Brake test report",
  uncertain_value: {
    interval: { lower: "97/100", upper: "1" },
    credal_set: [{ lower: "9/10", upper: "1" }],
    proof_status: "PARTIAL",
  },
  sources: [
    { system: "polarion", document_id: "BT-7", document_revision: "3", locator: "", external_id: "X-9" },
  ],
};

function record(
  overrides: Partial<SignoffRecord["policy"]> = {},
  extra: Partial<SignoffRecord> = {},
): SignoffRecord {
  return {
    policy: {
      policy_id: "policy-1",
      project_id: "proj-1",
      node_id: "G-1",
      min_view_role: "viewer",
      min_edit_role: "editor",
      min_approve_role: "approver",
      policy_generation: 3,
      current_signoff_status: "IN_REVIEW",
      updated_at: "2026-09-25T00:00:00Z",
      updated_by: "usr_engineer",
      ...overrides,
    },
    authorization_context: { snapshot_id: "snap-1", snapshot_digest: "d1", node_content_digest: "n1" },
    audit_history: [],
    allowed_actions: ["VIEW", "APPROVE", "REJECT"],
    trusted: false,
    ...extra,
  };
}

const entry = {
  log_id: 7,
  action: "SUBMIT_REVIEW",
  timestamp: "2026-09-25T10:11:12.345Z",
  user_display_name: "Mert Aydın (FuSa Eng.)",
  role_at_action: "editor",
  previous_state: "DRAFT",
  new_state: "IN_REVIEW",
  rationale: "ready",
};

function fakePort(answer: SignoffRecord | Error, overrides: Partial<InspectorPort> = {}): InspectorPort {
  return {
    getNodeSignoff: vi.fn(async () => {
      if (answer instanceof Error) throw answer;
      return answer;
    }),
    submitNodeSignoff: vi.fn(async () =>
      record({ current_signoff_status: "APPROVED", policy_generation: 4 }),
    ),
    verifyAuditIntegrity: vi.fn(),
    getNodeAuditManifest: vi.fn(),
    saveDownload: vi.fn(),
    formatApiError: (error: unknown) => `formatted: ${String(error)}`,
    now: () => 1700000000000,
    ...overrides,
  };
}

function renderInspector(port: InspectorPort, overrides: Partial<NodeInspectorProps> = {}) {
  const props: NodeInspectorProps = {
    node: goal,
    status: "UNPROVEN",
    hasGap: false,
    isTargetClaim: false,
    projectId: "proj-1",
    temporalSnapshot: null,
    phase2Graph: false,
    phase2Telemetry: null,
    draftGeneration: 0,
    currentRole: "approver",
    currentUserId: "usr_assessor",
    onClose: vi.fn(),
    onSetTargetClaim: vi.fn(),
    onSimulateEvidence: vi.fn(),
    onToast: vi.fn(),
    port,
    ...overrides,
  };
  const view = render(
    <I18nProvider>
      <NodeInspector {...props} />
    </I18nProvider>,
  );
  return { props, view };
}

async function settle() {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe("node inspector sign-off", () => {
  it.each([
    [["VIEW"], []],
    [["APPROVE"], []],
    [["VIEW", "SUBMIT_REVIEW"], ["btn-submit-review"]],
    [
      ["REVOKE", "VIEW", "REJECT", "APPROVE"],
      ["btn-approve-node", "btn-reject-node", "btn-revoke-node"],
    ],
  ])("offers buttons only for more than one allowed action: %j", async (allowed, buttons) => {
    renderInspector(fakePort(record({}, { allowed_actions: allowed })));
    await settle();
    const section = screen.getByTestId("node-signoff-section");
    const shown = within(section)
      .queryAllByRole("button")
      .map((b) => b.getAttribute("data-testid"))
      .filter((id) => id?.startsWith("btn-"));
    expect(shown).toEqual(buttons);
  });

  it("shows the badge, the people and the separation warning without hiding the approval", async () => {
    renderInspector(
      fakePort(record({ last_editor_user_id: "usr_assessor", last_signoff_user_id: "usr_admin" })),
    );
    await settle();
    expect(screen.getByTestId("signoff-status-badge")).toHaveTextContent("IN REVIEW");
    expect(screen.getByTestId("signoff-last-editor")).toHaveTextContent("Last editor: usr_assessor");
    expect(screen.getByTestId("signoff-last-approver")).toHaveTextContent("Last approver: usr_admin");
    expect(screen.getByTestId("signoff-separation-warning")).toHaveTextContent(
      "ISO 26262 separation of duties: You last edited this node.",
    );
    expect(screen.getByTestId("btn-approve-node")).toBeInTheDocument();
  });

  it("shows draft and no actions when the fetch fails, and unknown statuses as draft", async () => {
    renderInspector(fakePort(new Error("offline")));
    await settle();
    expect(screen.getByTestId("signoff-status-badge")).toHaveTextContent("DRAFT");
    expect(screen.queryByTestId("btn-approve-node")).toBeNull();
    renderInspector(fakePort(record({ current_signoff_status: "ARCHIVED" })));
    await settle();
    expect(screen.getAllByTestId("signoff-status-badge")[1]).toHaveTextContent("DRAFT");
  });

  it.each([
    ["   ", undefined],
    ["", undefined],
    ["  looks right ", "looks right"],
  ])("sends the rationale %j as %j with the context and generation", async (typed, sent) => {
    const user = userEvent.setup();
    const port = fakePort(record());
    const { props } = renderInspector(port);
    await settle();
    await user.click(screen.getByTestId("btn-approve-node"));
    expect(screen.getByText("Reason for APPROVE:")).toBeInTheDocument();
    expect(screen.queryByTestId("btn-reject-node")).toBeNull();
    if (typed) await user.type(screen.getByTestId("signoff-rationale"), typed);
    await user.click(screen.getByTestId("btn-save-signoff"));
    expect(port.submitNodeSignoff).toHaveBeenCalledWith(
      "proj-1",
      "G-1",
      "APPROVE",
      { snapshot_id: "snap-1", snapshot_digest: "d1", node_content_digest: "n1" },
      3,
      sent,
    );
    expect(props.onToast).toHaveBeenCalledWith(
      "success",
      "Node state updated to 'APPROVED'.",
      "Sign-off recorded",
    );
    expect(screen.getByTestId("signoff-status-badge")).toHaveTextContent("APPROVED");
    expect(screen.queryByTestId("signoff-rationale-form")).toBeNull();
  });

  it("keeps the form and its text when the engine refuses, and cancel closes it", async () => {
    const user = userEvent.setup();
    const port = fakePort(record(), {
      submitNodeSignoff: vi.fn(async () => {
        throw new Error("409");
      }),
    });
    const { props } = renderInspector(port);
    await settle();
    await user.click(screen.getByTestId("btn-reject-node"));
    await user.type(screen.getByTestId("signoff-rationale"), "not yet");
    await user.click(screen.getByTestId("btn-save-signoff"));
    expect(props.onToast).toHaveBeenCalledWith("error", "formatted: Error: 409", "Action rejected");
    expect(screen.getByTestId("signoff-rationale")).toHaveValue("not yet");
    await user.click(screen.getByTestId("btn-cancel-signoff"));
    expect(screen.queryByTestId("signoff-rationale-form")).toBeNull();
    expect(screen.getByTestId("btn-reject-node")).toBeInTheDocument();
  });

  it("lists the audit trail collapsed, with None for a missing previous state", async () => {
    const user = userEvent.setup();
    const first = { ...entry, log_id: 6, previous_state: null, action: "INVALIDATE", rationale: undefined };
    renderInspector(fakePort(record({}, { audit_history: [first, entry] })));
    await settle();
    expect(screen.queryByTestId("audit-trail-list")).toBeNull();
    await user.click(screen.getByText("Audit trail records (2)"));
    const items = within(screen.getByTestId("audit-trail-list")).getAllByRole("listitem");
    expect(items[0]).toHaveTextContent("None → IN_REVIEW");
    expect(items[0]).not.toHaveTextContent("“");
    expect(items[1]).toHaveTextContent("2026-09-25 10:11:12");
    expect(items[1]).toHaveTextContent("Mert Aydın (FuSa Eng.) (editor)");
    expect(items[1]).toHaveTextContent("DRAFT → IN_REVIEW");
    expect(items[1]).toHaveTextContent("“ready”");
  });

  it("shows neither trail nor chain section for a node without history", async () => {
    renderInspector(fakePort(record()));
    await settle();
    expect(screen.queryByText(/Audit trail records/)).toBeNull();
    expect(screen.queryByTestId("audit-integrity-section")).toBeNull();
  });

  it("lets the last answer to arrive win, even an older request's", async () => {
    const answers: ((record: SignoffRecord) => void)[] = [];
    const port = fakePort(record(), {
      getNodeSignoff: vi.fn(() => new Promise<SignoffRecord>((resolve) => answers.push(resolve))),
    });
    const { view, props } = renderInspector(port);
    await settle();
    view.rerender(
      <I18nProvider>
        <NodeInspector {...props} currentUserId="usr_admin" currentRole="admin" />
      </I18nProvider>,
    );
    await settle();
    expect(answers).toHaveLength(2);
    await act(async () => answers[1](record({ current_signoff_status: "APPROVED" })));
    expect(screen.getByTestId("signoff-status-badge")).toHaveTextContent("APPROVED");
    expect(screen.getByText("Loading…")).toBeInTheDocument();
    await act(async () => answers[0](record({ current_signoff_status: "REJECTED" })));
    expect(screen.getByTestId("signoff-status-badge")).toHaveTextContent("REJECTED");
    expect(screen.queryByText("Loading…")).toBeNull();
  });

  it("fetches again on a zero-delay timer when the user or role changes", async () => {
    const port = fakePort(record());
    const { view, props } = renderInspector(port);
    expect(port.getNodeSignoff).not.toHaveBeenCalled();
    await settle();
    expect(port.getNodeSignoff).toHaveBeenCalledTimes(1);
    view.rerender(
      <I18nProvider>
        <NodeInspector {...props} currentUserId="usr_engineer" currentRole="editor" />
      </I18nProvider>,
    );
    await settle();
    expect(port.getNodeSignoff).toHaveBeenCalledTimes(2);
  });
});

describe("node inspector audit chain", () => {
  const verification = (overrides: Partial<LedgerVerification>): LedgerVerification => ({
    is_valid: true,
    total_records: 3,
    root_digest: "a".repeat(64),
    latest_digest: "0123456789abcdef0123456789abcdef",
    verified_at: "2026-09-25T10:11:12.000Z",
    ...overrides,
  });

  it.each([
    [
      verification({}),
      ["SHA-256 integrity verified", "3 records · 2026-09-25 10:11:12", "Root: 0123456789abcdef01234567…"],
    ],
    [
      verification({ is_valid: false, error_message: "entry #0 broken", tampered_log_id: 0 }),
      ["Tampering detected!", "entry #0 broken", "Affected record ID: #0"],
    ],
  ])("shows the verdict %#", async (result, texts) => {
    const user = userEvent.setup();
    const port = fakePort(record({}, { audit_history: [entry] }), {
      verifyAuditIntegrity: vi.fn(async () => result),
    });
    renderInspector(port);
    await settle();
    await user.click(screen.getByTestId("btn-verify-integrity"));
    const box = screen.getByTestId("verification-result");
    for (const text of texts) expect(box).toHaveTextContent(text);
    expect(box).toHaveTextContent("trusted=false.");
    expect(port.verifyAuditIntegrity).toHaveBeenCalledWith("proj-1", "G-1");
    if (!result.is_valid) expect(box).not.toHaveTextContent("Root:");
  });

  it("saves the manifest as indented JSON under its name, and reports a failure", async () => {
    const user = userEvent.setup();
    const manifest = { schema_version: "talvek-audit-manifest/0.1", node_id: "G-1" };
    const port = fakePort(record({}, { audit_history: [entry] }), {
      getNodeAuditManifest: vi.fn(async () => manifest as never),
    });
    const { props } = renderInspector(port);
    await settle();
    await user.click(screen.getByTestId("btn-download-manifest"));
    const [bytes, name, type] = vi.mocked(port.saveDownload).mock.calls[0];
    expect(name).toBe("audit-manifest-G-1-1700000000000.json");
    expect(type).toBe("application/json");
    expect(new TextDecoder().decode(bytes as Uint8Array)).toBe(JSON.stringify(manifest, null, 2));
    vi.mocked(port.getNodeAuditManifest).mockRejectedValueOnce(new Error("gone"));
    await user.click(screen.getByTestId("btn-download-manifest"));
    expect(props.onToast).toHaveBeenCalledWith("error", "formatted: Error: gone", "Manifest Download Failed");
    expect(screen.getByTestId("btn-download-manifest")).toBeEnabled();
  });
});

describe("node inspector facts and footer", () => {
  it("shows the declared status, envelope, sources and the viewer's disabled simulation", async () => {
    renderInspector(fakePort(record()), { node: solution, currentRole: "viewer", status: "PROVEN" });
    await settle();
    expect(screen.getByTestId("inspector-declared-status")).toHaveTextContent("PROVEN (declared)");
    const envelope = screen.getByTestId("inspector-uncertainty");
    expect(envelope).toHaveTextContent("Rational interval: [97/100, 1]");
    expect(envelope).toHaveTextContent("Credal set (1):");
    expect(envelope).toHaveTextContent("[9/10, 1]");
    expect(envelope).toHaveTextContent("Declared status: PARTIAL");
    const sources = screen.getByTestId("inspector-sources");
    expect(sources).toHaveTextContent("Source references (1)");
    expect(sources).toHaveTextContent("polarion: BT-7");
    expect(sources).toHaveTextContent("Rev: 3");
    expect(sources).not.toHaveTextContent("Locator:");
    expect(sources).toHaveTextContent("External ID: X-9");
    expect(screen.getByTestId("btn-simulate-evidence")).toBeDisabled();
    expect(screen.getByTestId("btn-simulate-evidence")).toHaveTextContent("Simulation disabled (viewer)");
  });

  it("puts a gap before the declared status and keeps the active target clickable", async () => {
    const user = userEvent.setup();
    const { props } = renderInspector(fakePort(record()), {
      status: "PROVEN",
      hasGap: true,
      gapReason: "Unsupported goal",
      isTargetClaim: true,
    });
    await settle();
    const row = screen.getByTestId("inspector-declared-status");
    expect(row).toHaveTextContent("GAP: Unconnected Goal");
    expect(row).toHaveTextContent("TARGET CLAIM");
    expect(row).toHaveTextContent("Unsupported goal");
    await user.click(screen.getByText("Active target claim"));
    expect(props.onSetTargetClaim).toHaveBeenCalledWith("G-1");
  });

  it("shows the phase-2 proof box and trace line on the phase-2 graph", async () => {
    const proof: GsnNode = { id: "Sn-LEAN-CBF-PROOF", revision: 1, kind: "solution", statement: "CBF" };
    renderInspector(fakePort(record()), { node: proof, phase2Graph: true });
    await settle();
    expect(screen.getByTestId("phase2-lean-inspector")).toHaveTextContent(
      "HOCBFInvariance.hocbf_forward_invariance",
    );
    expect(screen.getByTestId("phase2-proof-hash")).toHaveTextContent("proof_hash: — (");
    expect(screen.getByTestId("phase2-inspector-trace")).toHaveTextContent("Sampled trace not yet run");
  });
});
