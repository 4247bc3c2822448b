// The one engine request client. Its hook resolves the engine's address for every request, so
// no call site ever builds an engine URL or handles the token.
import axios, { type AxiosError, type InternalAxiosRequestConfig } from "axios";
import { getActiveRbacUser } from "./active-user";
import { engineConnection } from "./connection";
import { isDesktop } from "./host-bridge";

export const API_PREFIX = "/api/backend";
export const ENGINE_NOT_READY_MESSAGE = "Yerel motor henüz hazır değil.";

/** No base address, no time-out, no retries; JSON both ways unless a call asks for bytes. */
export const engineHttp = axios.create({ timeout: 0 });

/** Drops exactly one leading API prefix; other paths pass unchanged. */
export function stripApiPrefix(path: string): string {
  if (path === API_PREFIX) return "";
  return path.startsWith(`${API_PREFIX}/`) || path.startsWith(`${API_PREFIX}?`)
    ? path.slice(API_PREFIX.length)
    : path;
}

function pageOrigin(): string | undefined {
  const origin = (globalThis as { location?: { origin?: unknown } }).location?.origin;
  return typeof origin === "string" && /^https?:\/\//.test(origin) ? origin : undefined;
}

export async function engineRequestHook(
  config: InternalAxiosRequestConfig,
): Promise<InternalAxiosRequestConfig> {
  if (isDesktop()) {
    const connection = await engineConnection();
    if (connection?.status !== "ready") {
      throw new Error(connection?.error || ENGINE_NOT_READY_MESSAGE);
    }
    if (connection.base_url) {
      config.baseURL = connection.base_url;
      config.url = stripApiPrefix(config.url ?? "");
    }
    if (connection.token) config.headers.set("X-Talvek-Token", connection.token);
  } else {
    // Web demo mode: the path stays as written, against the page's own origin.
    const origin = pageOrigin();
    if (origin !== undefined) config.baseURL = origin;
  }
  const { userId } = getActiveRbacUser();
  if (userId !== "") config.headers.set("X-Talvek-User-Id", userId);
  return config;
}

engineHttp.interceptors.request.use(engineRequestHook);

/** An HTTP-client error without a response: refused, reset or aborted. Hook failures are not. */
export function isTransportFailure(error: unknown): error is AxiosError {
  return axios.isAxiosError(error) && error.response === undefined;
}

/** Percent-encodes one path segment (ids may hold slashes). */
export function segment(value: string): string {
  return encodeURIComponent(value);
}
