// Header, first row: brand, project button, view tabs, project info and settings. The project
// button and the tabs run their commands.
import { FolderOpen } from "lucide-react";
import type { ProjectDocument, SnapshotRecord } from "../../engine";
import { useI18n } from "../../i18n";
import type { CommandState } from "../commands/command";
import { commandsAt } from "../commands/registry";
import { ProjectInfoButton } from "./ProjectInfoButton";
import { SettingsButton } from "./SettingsButton";

export function HeaderBar(props: {
  project: ProjectDocument | null;
  snapshot: SnapshotRecord | null;
  commandState: CommandState;
  onRun: (commandId: string) => void;
}) {
  const { t } = useI18n();
  const record = props.project?.project;
  return (
    <div className="studio-header__row studio-header__row--main">
      <div className="brand">
        <svg className="brand__mark" viewBox="0 0 24 24" aria-hidden>
          <path d="M12 2 21 7v10l-9 5-9-5V7z" fill="none" stroke="currentColor" strokeWidth="1.6" />
          <path d="M12 7v10M7.5 9.5 12 12l4.5-2.5" fill="none" stroke="currentColor" strokeWidth="1.6" />
        </svg>
        <span className="brand__word">QUORVELIN</span>
        <span className="brand__badge">TALVEK V</span>
      </div>
      <button type="button" className="project-button" onClick={() => props.onRun("openProjectHub")} data-testid="studio-project-button">
        <FolderOpen size={14} aria-hidden />
        <span className="project-button__title">{record?.title ?? t("header.selectProject")}</span>
        {record !== undefined && <span className="project-button__sector">({record.sector})</span>}
      </button>
      <div className="view-tabs" role="tablist">
        {commandsAt("viewTab", props.commandState).map((command) => {
          const Icon = command.icon;
          return (
            <button
              key={command.id}
              type="button"
              role="tab"
              aria-selected={command.active?.(props.commandState) ?? false}
              title={command.titleKey !== undefined ? t(command.titleKey) : undefined}
              onClick={() => props.onRun(command.id)}
              data-testid={command.testId}
            >
              {Icon !== undefined && <Icon size={14} aria-hidden />}
              {t(command.labelKey)}
            </button>
          );
        })}
      </div>
      <div className="studio-header__spacer" />
      <ProjectInfoButton project={props.project} snapshot={props.snapshot} />
      <SettingsButton />
    </div>
  );
}
