// A small real HTTP server on 127.0.0.1 for the request-layer tests: it records every request
// and answers from per-route handlers, so tests see exactly what went over the wire.
import { createServer, type IncomingHttpHeaders, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface RecordedRequest {
  method: string;
  /** The raw request target, percent-encoding intact. */
  url: string;
  headers: IncomingHttpHeaders;
  body: Buffer;
}

export type RouteHandler = (request: RecordedRequest, response: ServerResponse) => void;

export interface LoopbackEngine {
  baseUrl: string;
  requests: RecordedRequest[];
  /** Handlers keyed by "METHOD path"; unknown routes answer 404 with a detail. */
  routes: Map<string, RouteHandler>;
  close(): Promise<void>;
}

export function json(status: number, body: unknown, headers: Record<string, string> = {}): RouteHandler {
  return (_request, response) => {
    response.writeHead(status, { "Content-Type": "application/json", ...headers });
    response.end(JSON.stringify(body));
  };
}

/** Drops the connection without answering: a transport failure for the client. */
export const resetConnection: RouteHandler = (_request, response) => {
  response.socket?.destroy();
};

export async function startLoopbackEngine(): Promise<LoopbackEngine> {
  const requests: RecordedRequest[] = [];
  const routes = new Map<string, RouteHandler>();
  const server: Server = createServer((req, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (chunk: Buffer) => chunks.push(chunk));
    req.on("end", () => {
      const recorded: RecordedRequest = {
        method: req.method ?? "",
        url: req.url ?? "",
        headers: req.headers,
        body: Buffer.concat(chunks),
      };
      requests.push(recorded);
      const handler =
        routes.get(`${recorded.method} ${recorded.url}`) ?? json(404, { detail: `no route ${recorded.url}` });
      handler(recorded, res);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    baseUrl: `http://127.0.0.1:${port}`,
    requests,
    routes,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** A loopback address where nothing listens: connections are refused. */
export async function refusedBaseUrl(): Promise<string> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  await new Promise<void>((resolve) => server.close(() => resolve()));
  return `http://127.0.0.1:${port}`;
}
