// The desktop page's one-second poll of the host's engine connection. It never stops while
// the page is shown, so a later engine failure replaces the studio again.
import { useEffect, useState } from "react";
import { engineConnection, isDesktop, type EngineConnection } from "../engine";
import { markStartup } from "../studio/shell/startupMarks";

export const POLL_INTERVAL_MS = 1000;

/** "Error: message" for thrown errors, the text itself for error texts. */
export function pageErrorText(error: unknown): string {
  return typeof error === "string" ? error : String(error);
}

export function useEngineConnectionPoll(openInAppText: string, restartKey: unknown) {
  const [connection, setConnection] = useState<EngineConnection | null>(null);
  const [pageError, setPageError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    const poll = async () => {
      try {
        if (!isDesktop()) throw new Error(openInAppText);
        const record = await engineConnection();
        markStartup(`connection-${record.status}`);
        if (current) setConnection(record);
      } catch (error) {
        if (current) setPageError(pageErrorText(error));
      }
    };
    void poll();
    const timer = setInterval(() => void poll(), POLL_INTERVAL_MS);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [openInAppText, restartKey]);

  return { connection, pageError, reportError: (error: unknown) => setPageError(pageErrorText(error)) };
}
