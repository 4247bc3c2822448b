/** The host's answer to `engine_connection`. Only `status` "ready" means the engine is usable. */
export interface EngineConnection {
  status: "starting" | "ready" | "failed" | (string & {});
  base_url: string | null;
  token: string | null;
  error: string | null;
}
