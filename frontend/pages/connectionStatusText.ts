// What the desktop page's status panel says about the engine. The host's Turkish failure texts
// are shown as they stand; a store the engine refused to open is named in the active language.
import type { EngineConnection } from "../engine";
import type { MessageKey, Translate } from "../i18n";

const REFUSED_STORE_TEXTS: Readonly<Record<string, MessageKey>> = {
  store_damaged: "desktop.storeDamaged",
  store_newer_version: "desktop.storeNewer",
};

/** The panel's paragraph: the page error, else the engine's failure, else the starting text. */
export function connectionStatusText(connection: EngineConnection | null, pageError: string | null, t: Translate): string {
  if (pageError !== null) return pageError;
  if (connection === null) return t("desktop.initializing");
  if (connection.status === "failed") {
    const key = REFUSED_STORE_TEXTS[connection.reason ?? ""];
    if (key !== undefined && typeof connection.path === "string") return t(key, { path: connection.path });
  }
  return connection.error ?? t("desktop.initializing");
}
