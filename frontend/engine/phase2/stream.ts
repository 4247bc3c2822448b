// The hosted playground's live frame stream over a WebSocket. Every message is checked; the
// first bad one ends the stream. A dropped connection is retried a few times with a growing
// pause, but never once the scenario was reset, since the frames would no longer line up.
import { decodeStreamFrame, isHexDigest } from "./decode";
import type {
  Phase2EventCallback,
  Phase2FrameCallback,
  Phase2StreamEvent,
  StopTelemetry,
  TelemetryStreamCode,
} from "./events";
import { Phase2Failure } from "./failure";
import { isJsonObject } from "./frame";
import { ENGINE_SCOPE, FRAMES_PER_RUN } from "./telemetry";

export const TELEMETRY_SOCKET_PATH = "/api/v1/cyberphysical/ws/telemetry";
export const MAX_TELEMETRY_MESSAGE_LENGTH = 16384;
export const MAX_RECONNECTS = 3;

/** The part of a WebSocket the stream uses. */
export interface TelemetrySocket {
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onclose: ((event: unknown) => void) | null;
  close(): void;
}

export type OpenTelemetrySocket = (url: string) => TelemetrySocket;

export const openBrowserSocket: OpenTelemetrySocket = (url) =>
  new WebSocket(url) as unknown as TelemetrySocket;

export interface PageAddress {
  protocol: string;
  host: string;
}

export function telemetrySocketUrl(page: PageAddress, runId: string): string {
  const scheme = page.protocol === "https:" ? "wss" : "ws";
  return `${scheme}://${page.host}${TELEMETRY_SOCKET_PATH}?run_id=${encodeURIComponent(runId)}`;
}

/** 500, 1000, 2000 ms for the first, second and third reconnect; never above 4 s. */
export function reconnectDelayMs(reconnectCount: number): number {
  return Math.min(4000, 250 * 2 ** reconnectCount);
}

export interface TelemetryStreamOptions {
  url: string;
  openSocket: OpenTelemetrySocket;
  onFrame: Phase2FrameCallback;
  onEvent?: Phase2EventCallback;
}

export function subscribeTelemetryStream({
  url,
  openSocket,
  onFrame,
  onEvent,
}: TelemetryStreamOptions): StopTelemetry {
  let stopped = false;
  let ended = false;
  let socket: TelemetrySocket | null = null;
  let reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  let reconnects = 0;
  let resetHappened = false;
  let expectedSeq = 0;

  const emit = (event: Phase2StreamEvent, code?: TelemetryStreamCode) => {
    if (!stopped) onEvent?.(event, code);
  };
  const closeSocket = () => {
    const current = socket;
    socket = null;
    current?.close();
  };
  const endWith = (event: "complete" | "error", code?: TelemetryStreamCode) => {
    ended = true;
    emit(event, code);
    closeSocket();
  };

  const acceptFrame = (message: Record<string, unknown>) => {
    if (message.seq !== expectedSeq || expectedSeq >= FRAMES_PER_RUN)
      return endWith("error", "invalid_telemetry_sequence");
    let frame;
    try {
      frame = decodeStreamFrame(message.frame, expectedSeq);
    } catch (error) {
      const code = error instanceof Phase2Failure ? error.code : undefined;
      return endWith("error", code === "invalid_phase2_sto" ? code : "invalid_phase2_stream_frame");
    }
    expectedSeq++;
    if (!stopped) onFrame(frame);
  };

  const acceptMessage = (data: unknown) => {
    if (typeof data !== "string" || data.length > MAX_TELEMETRY_MESSAGE_LENGTH)
      return endWith("error", "invalid_telemetry_budget");
    let message: unknown;
    try {
      message = JSON.parse(data);
    } catch {
      return endWith("error", "invalid_telemetry_payload");
    }
    if (!isJsonObject(message)) return endWith("error", "invalid_telemetry_payload");
    switch (message.type) {
      case "scenario_reset":
        if (message.scope !== ENGINE_SCOPE) return endWith("error", "invalid_telemetry_payload");
        expectedSeq = 0;
        resetHappened = true;
        return emit("scenario_reset");
      case "frame":
        return acceptFrame(message);
      case "complete":
        if (expectedSeq !== FRAMES_PER_RUN) return endWith("error", "invalid_telemetry_sequence");
        if (!isHexDigest(message.digest)) return endWith("error", "invalid_telemetry_payload");
        return endWith("complete");
      default:
        return endWith("error", "invalid_telemetry_payload");
    }
  };

  const connectionLost = () => {
    socket = null;
    emit("disconnected");
    if (resetHappened || reconnects >= MAX_RECONNECTS) {
      ended = true;
      return emit("error");
    }
    reconnects++;
    expectedSeq = 0;
    reconnectTimer = setTimeout(() => {
      reconnectTimer = null;
      connect();
    }, reconnectDelayMs(reconnects));
  };

  function connect(): void {
    if (stopped || ended) return;
    expectedSeq = 0;
    let current: TelemetrySocket;
    try {
      current = openSocket(url);
    } catch {
      // A socket that cannot even be created (a refused address) will not be created on a retry.
      ended = true;
      return emit("error");
    }
    socket = current;
    const live = () => socket === current && !stopped && !ended;
    current.onopen = () => {
      if (live()) emit("connected");
    };
    current.onmessage = (event) => {
      if (live()) acceptMessage(event.data);
    };
    current.onerror = () => {
      if (live()) current.close();
    };
    current.onclose = () => {
      if (live()) connectionLost();
    };
  }

  connect();
  return () => {
    stopped = true;
    if (reconnectTimer !== null) clearTimeout(reconnectTimer);
    reconnectTimer = null;
    closeSocket();
  };
}
