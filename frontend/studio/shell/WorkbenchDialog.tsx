// The frame of the studio's workbench dialogs: backdrop, titled header with a close button, body.
// Each workbench keeps its own class name, so its header and body keep their own styling.
import type { ReactNode } from "react";
import { X } from "lucide-react";
import { isDesktop } from "../../engine";

export function WorkbenchDialog(props: {
  className: string;
  label: string;
  testId: string;
  heading: ReactNode;
  guide?: ReactNode;
  closeLabel: string;
  closeTestId: string;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <div className="modal-backdrop">
      <section
        className={props.className}
        role="dialog"
        aria-modal="true"
        aria-label={props.label}
        data-testid={props.testId}
      >
        <header className={`${props.className}__header`}>
          <div>
            <h3>{props.heading}</h3>
            {props.guide !== undefined && <p className="planner-row__guide">{props.guide}</p>}
          </div>
          <button
            type="button"
            className="icon-btn"
            aria-label={props.closeLabel}
            onClick={props.onClose}
            data-testid={props.closeTestId}
          >
            <X size={16} aria-hidden />
          </button>
        </header>
        {props.children}
      </section>
    </div>
  );
}

/** Said wherever a solver answer in the page comes from the fixtures rather than the engine. */
export function DemoModeBadge() {
  if (isDesktop()) return null;
  return (
    <span className="badge badge--demo">
      [Client Demo Mode — Full Z3 SMT engine available in standalone air-gapped desktop binary]
    </span>
  );
}
