// The planner-parameter bridge and the C++ source scanner.
import { engineOnly, fixtureFallback } from "../fallback";
import { engineHttp } from "../http";
import type {
  AutowareBridgeResult,
  AutowareConfig,
  AutowareCppScanRequest,
  AutowareCppScanResult,
  AutowareEvaluationRequest,
} from "../records/autoware";
import { demoAutowareConfig, demoAutowareEvaluation } from "../demo/autoware";

const AUTOWARE = "/api/backend/v1/integrations/autoware";

export function getAutowareConfig(): Promise<AutowareConfig> {
  return fixtureFallback(
    async () => (await engineHttp.get<AutowareConfig>(`${AUTOWARE}/config`)).data,
    demoAutowareConfig,
  );
}

export function evaluateAutowareConfig(request: AutowareEvaluationRequest): Promise<AutowareBridgeResult> {
  return fixtureFallback(
    async () => (await engineHttp.post<AutowareBridgeResult>(`${AUTOWARE}/evaluate`, request)).data,
    () => demoAutowareEvaluation(request),
  );
}

export function getAutowareCppSample(): Promise<AutowareCppScanResult> {
  return engineOnly(async () => (await engineHttp.get<AutowareCppScanResult>(`${AUTOWARE}/cpp-sample`)).data);
}

export function scanAutowareCpp(request: AutowareCppScanRequest): Promise<AutowareCppScanResult> {
  return engineOnly(
    async () => (await engineHttp.post<AutowareCppScanResult>(`${AUTOWARE}/scan-cpp`, request)).data,
  );
}
