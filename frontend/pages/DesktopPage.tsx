// The desktop window's page: its own title bar with the window buttons, and below it either
// the engine's state or, once the engine is ready, the studio it is handed.
import type { ComponentType } from "react";
import { hostWindow, isDesktop } from "../engine";
import { useI18n } from "../i18n";
import { connectionStatusText } from "./connectionStatusText";
import { useEngineConnectionPoll } from "./useEngineConnectionPoll";
import "./desktop.css";

export function DesktopPage(props: { Studio: ComponentType }) {
  const { Studio } = props;
  const { t } = useI18n();
  const { connection, pageError, reportError } = useEngineConnectionPoll(t("desktop.openInApp"), t);
  const ready = connection !== null && connection.status === "ready" && pageError === null;
  const windowCall = (operation: () => Promise<void>) => () => void operation().catch(reportError);

  return (
    <div className="desktop">
      <div className="titlebar">
        <div
          className="titlebar__caption"
          data-drag-region
          onMouseDown={(event) => {
            if (event.buttons === 1 && isDesktop()) void hostWindow.startDragging().catch(reportError);
          }}
          onDoubleClick={windowCall(hostWindow.toggleMaximize)}
        >
          QUORVELIN · Talvek V Studio Alpha
        </div>
        <button
          type="button"
          className="titlebar__button"
          aria-label={t("desktop.minimize")}
          onClick={windowCall(hostWindow.minimize)}
        >
          —
        </button>
        <button
          type="button"
          className="titlebar__button"
          aria-label={t("desktop.maximize")}
          onClick={windowCall(hostWindow.toggleMaximize)}
        >
          □
        </button>
        <button
          type="button"
          className="titlebar__button titlebar__button--close"
          aria-label={t("desktop.close")}
          onClick={windowCall(hostWindow.close)}
        >
          ✕
        </button>
      </div>
      {ready ? (
        <div className="desktop__studio">
          <Studio />
        </div>
      ) : (
        <div className="desktop__status" role="status" data-testid="desktop-status">
          <div className="desktop__panel">
            <h1>Talvek V Studio</h1>
            <p>{connectionStatusText(connection, pageError, t)}</p>
          </div>
        </div>
      )}
    </div>
  );
}
