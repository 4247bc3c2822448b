// Envelope synthesis and supplier-contract verification.
import { fixtureFallback } from "../fallback";
import { isDesktop } from "../host-bridge";
import { engineHttp, isTransportFailure, segment } from "../http";
import type { ContractsRequest, ContractsResult, EnvelopeRequest, EnvelopeResult } from "../records/formal";
import { demoEnvelope } from "../demo/envelope";
import { demoContracts, fallbackContracts } from "../demo/contracts";

function formalPath(operation: string, projectId?: string): string {
  return projectId
    ? `/api/backend/v1/projects/${segment(projectId)}/formal/${operation}`
    : `/api/backend/v1/formal/${operation}`;
}

export function synthesizeSafetyEnvelope(
  request: EnvelopeRequest,
  projectId?: string,
): Promise<EnvelopeResult> {
  return fixtureFallback(
    async () =>
      (await engineHttp.post<EnvelopeResult>(formalPath("synthesize-envelope", projectId), request)).data,
    () => demoEnvelope(request),
  );
}

export const CONTRACT_FALLBACK_WARNING =
  "Project-scoped contract verification failed, falling back to global solver:";

/** Project-scoped check first, then the global solver; the fallback record only when the global one is unreachable. */
export async function verifyContracts(
  request: ContractsRequest,
  projectId?: string,
): Promise<ContractsResult> {
  if (!isDesktop()) return demoContracts(request);
  if (projectId) {
    try {
      return (await engineHttp.post<ContractsResult>(formalPath("verify-contracts", projectId), request))
        .data;
    } catch (error) {
      console.warn(CONTRACT_FALLBACK_WARNING, error);
    }
  }
  try {
    return (await engineHttp.post<ContractsResult>(formalPath("verify-contracts"), request)).data;
  } catch (error) {
    if (isTransportFailure(error)) return fallbackContracts();
    throw error;
  }
}
