/** The host's answer to `engine_connection`. Only `status` "ready" means the engine is usable. */
export interface EngineConnection {
  status: "starting" | "ready" | "failed" | (string & {});
  base_url: string | null;
  token: string | null;
  error: string | null;
  /** Set with "failed" when the engine refused its data store ("store_damaged",
   *  "store_newer_version"); `path` then names the store's file. */
  reason?: string | null;
  path?: string | null;
}
