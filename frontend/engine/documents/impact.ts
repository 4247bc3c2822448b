// Accepts a change-impact artifact only in the exact format the studio can show numbers for.
import type { ImpactArtifact } from "../records/run";

export const IMPACT_FORMAT = "capa-exact/1";

/** The artifact, or null for another format or a missing claim list (an unexpected format). */
export function asImpactArtifact(value: unknown): ImpactArtifact | null {
  if (typeof value !== "object" || value === null) return null;
  const artifact = value as { format?: unknown; payload?: { affected_claims?: unknown } | null };
  if (artifact.format !== IMPACT_FORMAT || !Array.isArray(artifact.payload?.affected_claims)) return null;
  return value as ImpactArtifact;
}

/** Affected claims and how many of them can no longer be computed. */
export function impactCounts(artifact: ImpactArtifact): { affected: number; missingValues: number } {
  const claims = artifact.payload.affected_claims;
  return {
    affected: claims.length,
    missingValues: claims.filter((claim) => claim?.after?.value === null || claim?.after?.value === undefined)
      .length,
  };
}
