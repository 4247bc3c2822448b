// Header, third row: the tool buttons, shown while the tools toggle is on.
import type { RefObject } from "react";
import { Cable, FileInput, FileJson, GitCompare, Keyboard, MonitorPlay, Workflow, Zap } from "lucide-react";
import { useI18n } from "../../i18n";
import { PersonaSwitcher } from "../persona/PersonaSwitcher";
import type { Persona } from "../persona/personas";

export interface ToolsRowProps {
  utilitiesRef: RefObject<HTMLDivElement | null>;
  hasProject: boolean;
  persona: Persona;
  diffMode: boolean;
  faultDockOpen: boolean;
  ingestOpen: boolean;
  onAutowareBridge: () => void;
  onContract: () => void;
  onTimeMachine: () => void;
  onFaultDock: () => void;
  onIngest: () => void;
  onReqif: () => void;
  onShortcuts: () => void;
  onPersona: (persona: Persona) => void;
  onDemoView?: () => void;
}

export function ToolsRow(props: ToolsRowProps) {
  const { t } = useI18n();
  const viewer = props.persona.role_id === "viewer";
  return (
    <div className="studio-header__row studio-header__row--tools" data-testid="studio-tools-row">
      <div className="tools-utilities" ref={props.utilitiesRef} />
      <button type="button" className="tool-btn" title={t("studio.autowareBridgeTitle")} onClick={props.onAutowareBridge}>
        <Workflow size={14} aria-hidden />
        {t("studio.autowareBridge")}
      </button>
      <button type="button" className="tool-btn" title={t("studio.contractTitle")} onClick={props.onContract}>
        <Cable size={14} aria-hidden />
        {t("studio.contractButton")}
      </button>
      <button type="button" className="tool-btn" aria-pressed={props.diffMode} title={t("studio.timeMachineTitle")} onClick={props.onTimeMachine}>
        <GitCompare size={14} aria-hidden />
        {t("studio.timeMachine")}
      </button>
      <button type="button" className="tool-btn" aria-pressed={props.faultDockOpen} title={t("studio.faultDockTitle")} onClick={props.onFaultDock}>
        <Zap size={14} aria-hidden />
        {t("studio.faultDock")}
      </button>
      <button
        type="button"
        className="tool-btn"
        aria-pressed={props.ingestOpen}
        disabled={!props.hasProject || viewer}
        title={viewer ? t("studio.viewerDisabled") : undefined}
        onClick={props.onIngest}
        data-testid="studio-ingest-toggle"
      >
        <FileJson size={14} aria-hidden />
        {t("studio.ingestSnapshot")}
      </button>
      <button
        type="button"
        className="tool-btn"
        disabled={viewer}
        title={viewer ? t("studio.viewerDisabled") : t("studio.reqifTitle")}
        onClick={props.onReqif}
        data-testid="studio-reqif-button"
      >
        <FileInput size={14} aria-hidden />
        {t("studio.reqifButton")}
      </button>
      <button type="button" className="icon-btn" title={t("studio.shortcutsTitle")} aria-label={t("studio.shortcutsTitle")} onClick={props.onShortcuts}>
        <Keyboard size={16} aria-hidden />
      </button>
      <PersonaSwitcher current={props.persona} onChange={props.onPersona} />
      {props.onDemoView !== undefined && (
        <button type="button" className="tool-btn" title={t("studio.legacyTitle")} onClick={props.onDemoView} data-testid="studio-demo-view">
          <MonitorPlay size={14} aria-hidden />
          {t("studio.demoView")}
        </button>
      )}
    </div>
  );
}
