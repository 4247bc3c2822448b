// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Phase2StreamEvent, TelemetryStreamCode } from "./events";
import { reconnectDelayMs, subscribeTelemetryStream, telemetrySocketUrl } from "./stream";
import type { Phase2Frame } from "./telemetry";
import { engineRunDocument } from "./test-support/engine-run";
import { socketFactory, type FakeTelemetrySocket } from "./test-support/fake-socket";

const SCOPE = "sampled_reference_euler_unchecked/1";
const DIGEST = "0f".repeat(32);
const RUN_FRAMES = engineRunDocument().frames;

const frameMessage = (
  seq: number,
  frame: unknown = RUN_FRAMES[seq] ?? { ...RUN_FRAMES[10], frame_index: seq },
) => JSON.stringify({ type: "frame", seq, frame });
const completeMessage = (digest = DIGEST) => JSON.stringify({ type: "complete", digest });
const resetMessage = (scope = SCOPE) => JSON.stringify({ type: "scenario_reset", scope });

function sendFrames(socket: FakeTelemetrySocket, from: number, to: number): void {
  for (let seq = from; seq <= to; seq++) socket.send(frameMessage(seq));
}

function subscribe() {
  const factory = socketFactory();
  const frames: Phase2Frame[] = [];
  const events: Array<Phase2StreamEvent | `${Phase2StreamEvent}:${TelemetryStreamCode}`> = [];
  const stop = subscribeTelemetryStream({
    url: "ws://playground.test/api/v1/cyberphysical/ws/telemetry?run_id=r",
    openSocket: factory.open,
    onFrame: (frame) => frames.push(frame),
    onEvent: (event, code) => events.push(code === undefined ? event : `${event}:${code}`),
  });
  return { factory, frames, events, stop };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("telemetry stream", () => {
  it("delivers eleven checked frames in order, then completes and closes", () => {
    const { factory, frames, events } = subscribe();
    factory.last.open();
    sendFrames(factory.last, 0, 10);
    factory.last.send(completeMessage());
    expect(frames.map((f) => f.frame_index)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(frames[1].state_vector[0]).toEqual({ numerator: "401", denominator: "500" });
    expect(events).toEqual(["connected", "complete"]);
    expect(factory.last.closedByClient).toBe(true);
    vi.advanceTimersByTime(60_000);
    expect(factory.sockets).toHaveLength(1);
  });

  it.each<[string, (s: FakeTelemetrySocket) => void, string, number]>([
    [
      "a frame whose seq skips a number",
      (s) => (s.send(frameMessage(0)), s.send(frameMessage(2))),
      "invalid_telemetry_sequence",
      1,
    ],
    [
      "a repeated seq",
      (s) => (sendFrames(s, 0, 1), s.send(frameMessage(1))),
      "invalid_telemetry_sequence",
      2,
    ],
    [
      "complete after 10 frames",
      (s) => (sendFrames(s, 0, 9), s.send(completeMessage())),
      "invalid_telemetry_sequence",
      10,
    ],
    ["a twelfth frame", (s) => sendFrames(s, 0, 11), "invalid_telemetry_sequence", 11],
    [
      "complete with an upper-case digest",
      (s) => (sendFrames(s, 0, 10), s.send(completeMessage(DIGEST.toUpperCase()))),
      "invalid_telemetry_payload",
      11,
    ],
    [
      "a message over 16384 characters",
      (s) => s.send(frameMessage(0).padEnd(16385, " ")),
      "invalid_telemetry_budget",
      0,
    ],
    ["a binary message", (s) => s.send(new ArrayBuffer(8)), "invalid_telemetry_budget", 0],
    ["a message that is not JSON", (s) => s.send("{frame"), "invalid_telemetry_payload", 0],
    ["a JSON list", (s) => s.send("[]"), "invalid_telemetry_payload", 0],
    ["an unknown type", (s) => s.send(JSON.stringify({ type: "ping" })), "invalid_telemetry_payload", 0],
    [
      "a reset with another scope",
      (s) => s.send(resetMessage("web_demo_unchecked/1")),
      "invalid_telemetry_payload",
      0,
    ],
    [
      "a frame with bare-number rationals",
      (s) => s.send(frameMessage(0, { ...RUN_FRAMES[0], time_ms: { numerator: 0, denominator: 1 } })),
      "invalid_phase2_stream_frame",
      0,
    ],
    [
      "a frame tripped without sto_active",
      (s) => s.send(frameMessage(0, { ...RUN_FRAMES[0], simplex_mode: "STO_TRIPPED" })),
      "invalid_phase2_sto",
      0,
    ],
  ])("ends with error on %s", (_case, play, code, delivered) => {
    const { factory, frames, events } = subscribe();
    factory.last.open();
    play(factory.last);
    expect(frames).toHaveLength(delivered);
    expect(events).toEqual(["connected", `error:${code}`]);
    expect(factory.last.closedByClient).toBe(true);
    // Nothing more is read and the closed stream is not retried.
    factory.last.send(frameMessage(delivered));
    vi.advanceTimersByTime(60_000);
    expect(frames).toHaveLength(delivered);
    expect(factory.sockets).toHaveLength(1);
  });

  it("accepts a message of exactly 16384 characters", () => {
    const { factory, frames, events } = subscribe();
    factory.last.send(frameMessage(0).padEnd(16384, " "));
    expect(frames).toHaveLength(1);
    expect(events).toEqual([]);
  });

  it("starts the sequence again after a scenario reset", () => {
    const { factory, frames, events } = subscribe();
    factory.last.open();
    sendFrames(factory.last, 0, 3);
    factory.last.send(resetMessage());
    sendFrames(factory.last, 0, 10);
    factory.last.send(completeMessage());
    expect(frames.map((f) => f.frame_index)).toEqual([0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(events).toEqual(["connected", "scenario_reset", "complete"]);
  });

  it("reconnects after 500, 1000 and 2000 ms, then gives up", () => {
    const { factory, events } = subscribe();
    for (const delay of [500, 1000, 2000]) {
      const count = factory.sockets.length;
      factory.last.open();
      factory.last.drop();
      vi.advanceTimersByTime(delay - 1);
      expect(factory.sockets).toHaveLength(count);
      vi.advanceTimersByTime(1);
      expect(factory.sockets).toHaveLength(count + 1);
    }
    factory.last.open();
    factory.last.drop();
    vi.advanceTimersByTime(60_000);
    expect(factory.sockets).toHaveLength(4);
    expect(events).toEqual([...Array(4).fill(["connected", "disconnected"]).flat(), "error"]);
  });

  it("expects frame 0 again on a new connection", () => {
    const { factory, frames, events } = subscribe();
    sendFrames(factory.last, 0, 4);
    factory.last.drop();
    vi.advanceTimersByTime(500);
    sendFrames(factory.last, 0, 10);
    factory.last.send(completeMessage());
    expect(frames).toHaveLength(16);
    expect(events).toEqual(["disconnected", "complete"]);
  });

  it("treats a socket error as a dropped connection", () => {
    const { factory, events } = subscribe();
    factory.last.open();
    factory.last.break();
    expect(factory.sockets[0].closedByClient).toBe(true);
    vi.advanceTimersByTime(500);
    expect(factory.sockets).toHaveLength(2);
    expect(events).toEqual(["connected", "disconnected"]);
  });

  it("does not retry a dropped connection once the scenario was reset", () => {
    const { factory, events } = subscribe();
    factory.last.open();
    factory.last.send(resetMessage());
    factory.last.drop();
    vi.advanceTimersByTime(60_000);
    expect(factory.sockets).toHaveLength(1);
    expect(events).toEqual(["connected", "scenario_reset", "disconnected", "error"]);
  });

  it("stops at once: no callbacks, the socket closed, a pending reconnect cancelled", () => {
    const open = subscribe();
    open.factory.last.open();
    open.stop();
    expect(open.factory.last.closedByClient).toBe(true);
    open.factory.last.send(frameMessage(0));
    expect(open.frames).toEqual([]);
    expect(open.events).toEqual(["connected"]);

    const waiting = subscribe();
    waiting.factory.last.drop();
    waiting.stop();
    vi.advanceTimersByTime(60_000);
    expect(waiting.factory.sockets).toHaveLength(1);
    expect(waiting.events).toEqual(["disconnected"]);
  });

  it("stops delivering when the frame callback stops the subscription", () => {
    const factory = socketFactory();
    const seen: number[] = [];
    const stop = subscribeTelemetryStream({
      url: "ws://x/",
      openSocket: factory.open,
      onFrame: (frame) => {
        seen.push(frame.frame_index);
        if (frame.frame_index === 1) stop();
      },
    });
    sendFrames(factory.last, 0, 5);
    expect(seen).toEqual([0, 1]);
  });
});

describe("stream addresses and pauses", () => {
  it.each([
    [
      { protocol: "https:", host: "play.example:8443" },
      "wss://play.example:8443/api/v1/cyberphysical/ws/telemetry?run_id=run%2Fid%20x",
    ],
    [
      { protocol: "http:", host: "127.0.0.1:5173" },
      "ws://127.0.0.1:5173/api/v1/cyberphysical/ws/telemetry?run_id=run%2Fid%20x",
    ],
  ])("%o", (page, expected) => {
    expect(telemetrySocketUrl(page, "run/id x")).toBe(expected);
  });

  it.each([
    [1, 500],
    [2, 1000],
    [3, 2000],
    [4, 4000],
    [6, 4000],
  ])("reconnect %i waits %i ms", (count, delay) => {
    expect(reconnectDelayMs(count)).toBe(delay);
  });
});
