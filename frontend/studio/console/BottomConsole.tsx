// The engineering console under the canvas: resizable by pointer and arrow keys, with the
// telemetry and controls panes that the scenario views fill.
import { useRef, useState, type ReactNode } from "react";
import { ChevronDown, ChevronUp, Terminal } from "lucide-react";
import { STUDIO_I18N, useI18n } from "../../i18n";
import {
  CONSOLE_COLLAPSED_HEIGHT,
  CONSOLE_INITIAL_HEIGHT,
  CONSOLE_MAX_HEIGHT,
  CONSOLE_MIN_HEIGHT,
  consoleHeightAfterDrag,
  consoleHeightAfterKey,
} from "./consoleHeight";

export function BottomConsole(props: { telemetry?: ReactNode; controls?: ReactNode }) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].workbench;
  const [open, setOpen] = useState(true);
  const [height, setHeight] = useState(CONSOLE_INITIAL_HEIGHT);
  const drag = useRef<{ pointerId: number; startY: number; startHeight: number } | null>(null);

  return (
    <section
      className="bottom-console"
      style={{ height: open ? height : CONSOLE_COLLAPSED_HEIGHT }}
      data-testid="studio-bottom-console"
    >
      {open && (
        <div
          className="console-resizer"
          role="separator"
          aria-orientation="horizontal"
          aria-label={texts.resize_console}
          aria-valuemin={CONSOLE_MIN_HEIGHT}
          aria-valuemax={CONSOLE_MAX_HEIGHT}
          aria-valuenow={height}
          tabIndex={0}
          data-testid="studio-console-resizer"
          onPointerDown={(event) => {
            drag.current = { pointerId: event.pointerId, startY: event.clientY, startHeight: height };
            event.currentTarget.setPointerCapture?.(event.pointerId);
          }}
          onPointerMove={(event) => {
            const start = drag.current;
            if (start !== null && start.pointerId === event.pointerId)
              setHeight(consoleHeightAfterDrag(start.startHeight, start.startY, event.clientY));
          }}
          onPointerUp={() => (drag.current = null)}
          onPointerCancel={() => (drag.current = null)}
          onKeyDown={(event) => {
            const next = consoleHeightAfterKey(height, event.key);
            if (next === null) return;
            event.preventDefault();
            setHeight(next);
          }}
        />
      )}
      <header className="console-header">
        <Terminal size={13} aria-hidden />
        <span>{texts.console}</span>
        <button
          type="button"
          className="icon-btn"
          data-testid="studio-console-toggle"
          aria-label={open ? texts.collapse_console : texts.expand_console}
          title={open ? texts.collapse_console : texts.expand_console}
          onClick={() => setOpen(!open)}
        >
          {open ? <ChevronDown size={14} aria-hidden /> : <ChevronUp size={14} aria-hidden />}
        </button>
      </header>
      {open && (
        <div className="console-body">
          <div className="console-pane" data-testid="studio-telemetry-pane">
            <h3>{texts.telemetry}</h3>
            {props.telemetry ?? <p className="console-empty">{texts.no_telemetry}</p>}
          </div>
          <div className="console-pane" data-testid="studio-controls-pane">
            <h3>{texts.controls}</h3>
            {props.controls}
          </div>
        </div>
      )}
    </section>
  );
}
