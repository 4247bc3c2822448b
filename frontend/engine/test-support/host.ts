// Puts the page inside or outside a desktop host for a test. The host side is another process;
// here its bridge answers `engine_connection` with whatever record the test sets.
import type { EngineConnection } from "../records/connection";

type Globals = Record<string, unknown>;
const g = globalThis as unknown as Globals;
const HOST_KEYS = ["__TALVEK_DESKTOP__", "__TALVEK_HOST_INTERNALS__", "__TALVEK_HOST__"];

export interface FakeHost {
  invocations: string[];
  answer: () => Promise<EngineConnection>;
}

export function enterDesktopHost(connection: EngineConnection | (() => Promise<EngineConnection>)): FakeHost {
  const host: FakeHost = {
    invocations: [],
    answer: typeof connection === "function" ? connection : async () => connection,
  };
  g.__TALVEK_DESKTOP__ = true;
  g.__TALVEK_HOST_INTERNALS__ = {
    invoke: (command: string) => {
      host.invocations.push(command);
      return command === "engine_connection"
        ? host.answer()
        : Promise.reject(new Error(`unknown command ${command}`));
    },
  };
  return host;
}

export function leaveDesktopHost(): void {
  for (const key of HOST_KEYS) delete g[key];
}

export function readyConnection(baseUrl: string, token = "token-1234"): EngineConnection {
  return { status: "ready", base_url: baseUrl, token, error: null };
}

/** Web demo mode with the page served from the given origin. */
export function enterWebPage(origin: string): void {
  leaveDesktopHost();
  g.location = { origin };
}

export function leaveWebPage(): void {
  delete g.location;
}
