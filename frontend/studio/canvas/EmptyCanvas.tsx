// What the canvas shows before any argument is loaded.
import { FolderOpen, Network, Upload } from "lucide-react";
import { useI18n } from "../../i18n";

export function EmptyCanvas(props: { onOpenProjectHub: () => void; onOpenDropzone: () => void }) {
  const { t } = useI18n();
  return (
    <div className="canvas-empty" data-testid="canvas-empty-state">
      <div className="canvas-empty__panel">
        <Network size={34} className="canvas-empty__icon" aria-hidden />
        <h2>{t("canvas.emptyTitle")}</h2>
        <p>{t("canvas.emptyGuide")}</p>
        <div className="canvas-empty__actions">
          <button type="button" className="studio-btn studio-btn--primary" onClick={props.onOpenProjectHub} data-testid="canvas-choose-template">
            <FolderOpen size={14} aria-hidden />
            {t("canvas.chooseTemplate")}
          </button>
          <button type="button" className="studio-btn" onClick={props.onOpenDropzone} data-testid="canvas-upload-graph">
            <Upload size={14} aria-hidden />
            {t("canvas.uploadGraph")}
          </button>
        </div>
      </div>
    </div>
  );
}
