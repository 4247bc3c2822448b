// Public surface of the engine client: mode and connection, request layer, client operations,
// records and the web demo fixtures.
export type * from "./records";
export { isDesktop, invokeHost, hostWindow } from "./host-bridge";
export type { HostBridge, HostWindowOperations } from "./host-bridge";
export {
  engineConnection,
  isUsableReadyConnection,
  webDemoConnection,
  INVALID_CONNECTION_MESSAGE,
} from "./connection";
export { engineHttp, isTransportFailure, ENGINE_NOT_READY_MESSAGE } from "./http";
export { formatApiError, NO_RESPONSE_MESSAGE } from "./errors";
export { getActiveRbacUser, setActiveRbacUser } from "./active-user";
export type { ActiveRbacUser } from "./active-user";
export { isBuildSwitchOn } from "./build-switches";
export type { BuildSwitch } from "./build-switches";
export { saveDownload } from "./download";

export { listProjects, getProject, createProject, importSnapshot } from "./operations/projects";
export {
  runAnalysis,
  fetchArtifactJson,
  fetchArtifactDownload,
  downloadArtifactBlob,
} from "./operations/runs";
export type { ArtifactDownload } from "./operations/runs";
export {
  getNodeSignoff,
  submitNodeSignoff,
  verifyAuditIntegrity,
  getNodeAuditManifest,
} from "./operations/signoff";
export {
  temporalCapabilities,
  listTemporalJobs,
  submitTemporalJob,
  getTemporalJob,
  getTemporalResult,
  cancelTemporalJob,
} from "./operations/temporal";
export { synthesizeSafetyEnvelope, verifyContracts } from "./operations/formal";
export {
  getCsvTemplateUrl,
  downloadSnapshotReqif,
  uploadReqIFStream,
  getIngestJobStatus,
  getReqIFSample,
  parseReqIFXml,
  getCsvSample,
  parseCsvContent,
} from "./operations/ingest";
export {
  getAutowareConfig,
  evaluateAutowareConfig,
  getAutowareCppSample,
  scanAutowareCpp,
} from "./operations/autoware";

export { FIXTURE_PROJECT_ID, fixtureProjectRecord, fixtureProjectDocument } from "./demo/projects";
export {
  demoProjectStore,
  createDemoProjectStore,
  WEB_PREVIEW_REVISION_MISMATCH,
} from "./demo/project-store";
export type { DemoProjectStore } from "./demo/project-store";
export { demoRun, DEMO_RUN_PREFIX, emptyGapsReport, fixtureImpactArtifact } from "./demo/runs";
export { demoAuditExport, demoAuditExportManifest } from "./demo/audit-export";
export {
  demoSignoffRecord,
  demoSubmittedSignoff,
  demoNodeAuditManifest,
  demoLedgerVerification,
} from "./demo/signoff";
export { demoEnvelope } from "./demo/envelope";
export { demoContracts, fallbackContracts } from "./demo/contracts";
export { demoIngestJob, demoIngestJobWithResult } from "./demo/ingest";
export { demoAutowareConfig, demoAutowareEvaluation } from "./demo/autoware";

export {
  gapSetOf,
  asImpactArtifact,
  impactCounts,
  IMPACT_FORMAT,
  mergeStagedGraph,
  localStagedSnapshot,
  signoffStatusOf,
  allowedSignoffActions,
  runArtifactFileName,
} from "./documents";

export * from "./phase2";
