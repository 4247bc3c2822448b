// What a telemetry subscription hands to the studio: frames one at a time, and lifecycle events.
import type { Phase2Frame } from "./telemetry";

export type Phase2StreamEvent = "connected" | "scenario_reset" | "complete" | "disconnected" | "error";

/** Why a stream ended with "error"; absent when the connection was lost for good. */
export type TelemetryStreamCode =
  | "invalid_telemetry_budget"
  | "invalid_telemetry_payload"
  | "invalid_telemetry_sequence"
  | "invalid_phase2_stream_frame"
  | "invalid_phase2_sto";

export type Phase2FrameCallback = (frame: Phase2Frame) => void;
export type Phase2EventCallback = (event: Phase2StreamEvent, code?: TelemetryStreamCode) => void;

/** Ends delivery at once; no callback runs after it. */
export type StopTelemetry = () => void;
