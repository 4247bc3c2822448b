// What the canvas shows before any argument is loaded: a guide and the two ways in, run as
// commands so the upload follows the same role rule as the tools row.
import { Network } from "lucide-react";
import { useI18n } from "../../i18n";
import { CommandButton } from "../commands/CommandButton";
import type { CommandState } from "../commands/command";
import { openIngest } from "../commands/openIngest";
import { openProjectHub } from "../commands/openProjectHub";

export function EmptyCanvas(props: { commandState: CommandState; onRun: (commandId: string) => void }) {
  const { t } = useI18n();
  return (
    <div className="canvas-empty" data-testid="canvas-empty-state">
      <div className="canvas-empty__panel">
        <Network size={34} className="canvas-empty__icon" aria-hidden />
        <h2>{t("canvas.emptyTitle")}</h2>
        <p>{t("canvas.emptyGuide")}</p>
        <div className="canvas-empty__actions">
          <CommandButton
            command={{ ...openProjectHub, testId: "canvas-choose-template" }}
            state={props.commandState}
            onRun={props.onRun}
            className="studio-btn studio-btn--primary"
          />
          <CommandButton command={openIngest} state={props.commandState} onRun={props.onRun} className="studio-btn" />
        </div>
      </div>
    </div>
  );
}
