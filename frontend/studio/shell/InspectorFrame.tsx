// The inspector's frame: heading and collapse. The node inspector itself mounts inside it.
import type { ReactNode } from "react";
import { PanelRightClose, PanelRightOpen } from "lucide-react";
import { STUDIO_I18N, useI18n } from "../../i18n";

export function InspectorFrame(props: { open: boolean; onToggle: () => void; children?: ReactNode }) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].workbench;
  return (
    <aside
      className={`inspector-panel ${props.open ? "" : "is-collapsed"}`}
      data-testid="studio-inspector-panel"
    >
      <div className="rail-header">
        {props.open && <h2 className="rail-title">{texts.inspector}</h2>}
        <button
          type="button"
          className="icon-btn"
          data-testid="studio-inspector-toggle"
          aria-label={props.open ? texts.collapse_inspector : texts.expand_inspector}
          title={props.open ? texts.collapse_inspector : texts.expand_inspector}
          onClick={props.onToggle}
        >
          {props.open ? <PanelRightClose size={15} aria-hidden /> : <PanelRightOpen size={15} aria-hidden />}
        </button>
      </div>
      {props.open && (props.children ?? <p className="inspector-placeholder">{texts.select_node}</p>)}
    </aside>
  );
}
