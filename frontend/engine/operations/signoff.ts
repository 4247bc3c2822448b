// Node sign-off, its audit chain and the chain check (class D: fixtures only in web demo mode).
import { desktopOrFixture } from "../fallback";
import { engineHttp, segment } from "../http";
import type {
  AuthorizationContext,
  LedgerVerification,
  NodeAuditManifest,
  SignoffAction,
  SignoffRecord,
} from "../records/signoff";
import {
  demoLedgerVerification,
  demoNodeAuditManifest,
  demoSignoffRecord,
  demoSubmittedSignoff,
} from "../demo/signoff";

function nodePath(projectId: string, nodeId: string): string {
  return `/api/backend/v1/projects/${segment(projectId)}/nodes/${segment(nodeId)}`;
}

export function getNodeSignoff(projectId: string, nodeId: string): Promise<SignoffRecord> {
  return desktopOrFixture(
    async () => (await engineHttp.get<SignoffRecord>(`${nodePath(projectId, nodeId)}/signoff`)).data,
    () => demoSignoffRecord(projectId, nodeId),
  );
}

export function submitNodeSignoff(
  projectId: string,
  nodeId: string,
  action: SignoffAction | (string & {}),
  context: AuthorizationContext,
  expectedPolicyGeneration: number,
  rationale?: string,
): Promise<SignoffRecord> {
  const body: Record<string, unknown> = { action };
  if (rationale) body.rationale = rationale;
  Object.assign(body, {
    snapshot_id: context.snapshot_id,
    snapshot_digest: context.snapshot_digest,
    node_content_digest: context.node_content_digest,
    expected_policy_generation: expectedPolicyGeneration,
  });
  return desktopOrFixture(
    async () => (await engineHttp.post<SignoffRecord>(`${nodePath(projectId, nodeId)}/signoff`, body)).data,
    () => demoSubmittedSignoff(projectId, nodeId, action, context, expectedPolicyGeneration),
  );
}

/** Checks one node's chain, or the whole project ledger without a node id. */
export function verifyAuditIntegrity(projectId: string, nodeId?: string): Promise<LedgerVerification> {
  const body = nodeId ? { node_id: nodeId } : {};
  return desktopOrFixture(
    async () =>
      (
        await engineHttp.post<LedgerVerification>(
          `/api/backend/v1/projects/${segment(projectId)}/audit-ledger/verify`,
          body,
        )
      ).data,
    () => demoLedgerVerification(),
  );
}

export function getNodeAuditManifest(projectId: string, nodeId: string): Promise<NodeAuditManifest> {
  return desktopOrFixture(
    async () =>
      (await engineHttp.get<NodeAuditManifest>(`${nodePath(projectId, nodeId)}/audit-manifest`)).data,
    () => demoNodeAuditManifest(projectId, nodeId),
  );
}
