// The engine calls the inspector makes, gathered so tests can hand it their own.
import {
  formatApiError,
  getNodeAuditManifest,
  getNodeSignoff,
  saveDownload,
  submitNodeSignoff,
  verifyAuditIntegrity,
} from "../../engine";

export interface InspectorPort {
  getNodeSignoff: typeof getNodeSignoff;
  submitNodeSignoff: typeof submitNodeSignoff;
  verifyAuditIntegrity: typeof verifyAuditIntegrity;
  getNodeAuditManifest: typeof getNodeAuditManifest;
  saveDownload: typeof saveDownload;
  formatApiError: typeof formatApiError;
  now: () => number;
}

export const ENGINE_INSPECTOR_PORT: InspectorPort = {
  getNodeSignoff,
  submitNodeSignoff,
  verifyAuditIntegrity,
  getNodeAuditManifest,
  saveDownload,
  formatApiError,
  now: () => Date.now(),
};
