export { gapSetOf } from "./gap-set";
export { asImpactArtifact, impactCounts, IMPACT_FORMAT } from "./impact";
export { mergeStagedGraph, localStagedSnapshot } from "./staged-snapshot";
export { signoffStatusOf, allowedSignoffActions } from "./signoff-view";
export { runArtifactFileName } from "./artifact-name";
