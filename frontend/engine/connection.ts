// Asks the host where the engine listens. Nothing is cached: the engine may restart on another
// port between two requests, and the next request must follow it.
import { invokeHost, isDesktop } from "./host-bridge";
import type { EngineConnection } from "./records/connection";

export const INVALID_CONNECTION_MESSAGE = "Geçersiz yerel motor bağlantısı";

// Plain HTTP to 127.0.0.1 with an explicit port and nothing after it: anything else could send
// the token to another host.
const LOOPBACK_BASE_URL = /^http:\/\/127\.0\.0\.1:[1-9][0-9]{0,4}$/;

export function webDemoConnection(): EngineConnection {
  return { status: "ready", base_url: null, token: null, error: null };
}

/** Whether a ready record may be used: a loopback base address and a non-empty token. */
export function isUsableReadyConnection(connection: EngineConnection): boolean {
  return (
    LOOPBACK_BASE_URL.test(connection.base_url ?? "") &&
    typeof connection.token === "string" &&
    connection.token !== ""
  );
}

/**
 * The host's connection record. Fails with INVALID_CONNECTION_MESSAGE for a ready record that
 * is not usable, and passes bridge failures on — unless the page has meanwhile turned out not
 * to be inside the host, in which case it answers the web demo connection.
 */
export async function engineConnection(): Promise<EngineConnection> {
  if (!isDesktop()) return webDemoConnection();
  try {
    const answer = await invokeHost("engine_connection");
    // A bridge may hand the record over as JSON text rather than as an object.
    const connection = (typeof answer === "string" ? JSON.parse(answer) : answer) as EngineConnection;
    if (connection?.status === "ready" && !isUsableReadyConnection(connection)) {
      throw new Error(INVALID_CONNECTION_MESSAGE);
    }
    return connection;
  } catch (error) {
    if (!isDesktop()) return webDemoConnection();
    throw error;
  }
}
