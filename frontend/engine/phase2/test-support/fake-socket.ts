// The server end of a telemetry WebSocket for stream tests: the test opens, sends, drops or
// breaks the connection, and sees what the client closed.
import type { TelemetrySocket } from "../stream";

export class FakeTelemetrySocket implements TelemetrySocket {
  onopen: ((event: unknown) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  onclose: ((event: unknown) => void) | null = null;
  closedByClient = false;
  private closed = false;

  constructor(readonly url: string) {}

  close(): void {
    this.closedByClient = true;
    this.finish();
  }

  open(): void {
    this.onopen?.({});
  }

  send(data: unknown): void {
    if (!this.closed) this.onmessage?.({ data });
  }

  /** The server or the network ends the connection. */
  drop(): void {
    this.finish();
  }

  /** A transport error; a browser closes the socket after it only if the client does. */
  break(): void {
    this.onerror?.({});
  }

  private finish(): void {
    if (this.closed) return;
    this.closed = true;
    this.onclose?.({});
  }
}

export function socketFactory() {
  const sockets: FakeTelemetrySocket[] = [];
  return {
    sockets,
    open: (url: string) => {
      const socket = new FakeTelemetrySocket(url);
      sockets.push(socket);
      return socket;
    },
    get last(): FakeTelemetrySocket {
      return sockets[sockets.length - 1];
    },
  };
}
