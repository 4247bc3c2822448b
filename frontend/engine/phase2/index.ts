// Phase-2 simulation client: exact rationals, the reference model, strict decoding of engine
// runs and streamed frames, and the client object the studio uses.
export { Phase2Failure, phase2FailureText } from "./failure";
export type { Phase2FailureCode } from "./failure";
export {
  normalizeRational,
  rational,
  addRationals,
  subtractRationals,
  multiplyRationals,
  compareRationals,
  parseRationalText,
  toExactRational,
  MAX_RATIONAL_TEXT_LENGTH,
} from "./rational";
export type { ExactRational, Rational } from "./rational";
export {
  classifyPhase2Telemetry,
  classifyPhase2Frame,
  DEFAULT_PHASE2_PARAMS,
  SIMPLEX_MODES,
  FRAMES_PER_RUN,
  TELEMETRY_SCHEMA,
  ENGINE_SCOPE,
  ENGINE_RUN_SOURCE,
  WEB_DEMO_SCOPE,
  WEB_DEMO_SOURCE,
} from "./telemetry";
export type {
  Phase2Params,
  Phase2Frame,
  Phase2Telemetry,
  Phase2Classification,
  SimplexMode,
} from "./telemetry";
export { runLocalPhase2Simulation } from "./simulation";
export { phase2RequestBody, fetchPhase2Telemetry, PHASE2_SIMULATE_PATH } from "./request";
export { decodePhase2Response, decodeStreamFrame, phase2ResponseDigest, DIGEST_HEADER } from "./decode";
export type { Phase2HttpResponse } from "./decode";
export type {
  Phase2StreamEvent,
  Phase2FrameCallback,
  Phase2EventCallback,
  StopTelemetry,
  TelemetryStreamCode,
} from "./events";
export { replayFrames, REPLAY_INTERVAL_MS } from "./replay";
export {
  subscribeTelemetryStream,
  telemetrySocketUrl,
  reconnectDelayMs,
  TELEMETRY_SOCKET_PATH,
} from "./stream";
export type { TelemetrySocket, OpenTelemetrySocket, PageAddress } from "./stream";
export { getPhase2Client, DesktopPhase2Client, WebPhase2Client, PLAYGROUND_PROJECT_ID } from "./client";
export type { Phase2Client, WebPhase2ClientOptions } from "./client";
