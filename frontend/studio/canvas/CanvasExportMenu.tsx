// "Export Canvas" button with its PNG/SVG menu; reports the outcome to the shell.
import { useEffect, useRef, useState } from "react";
import type { Rect } from "@xyflow/react";
import { Download, LoaderCircle } from "lucide-react";
import { useI18n } from "../../i18n";
import { exportCanvasImage, MissingViewportError } from "./exportCanvasImage";
import type { CanvasImageFormat } from "./exportFileName";

export function CanvasExportMenu(props: {
  graphId: string;
  canvasRoot: () => HTMLElement | null;
  /** Bounds of every card, once all of them are in the page (large canvases draw only what is in view). */
  prepareWholeArgument: () => Promise<{ bounds: Rect; done: () => void }>;
  onExportNotification: (kind: "success" | "error", message: string) => void;
}) {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  const [exporting, setExporting] = useState(false);
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const closeOutside = (event: MouseEvent) => {
      if (menuRef.current !== null && !menuRef.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", closeOutside);
    return () => document.removeEventListener("mousedown", closeOutside);
  }, [open]);

  const runExport = async (format: CanvasImageFormat) => {
    setOpen(false);
    setExporting(true);
    try {
      const whole = await props.prepareWholeArgument();
      try {
        await exportCanvasImage(props.canvasRoot() ?? document, whole.bounds, props.graphId, format);
      } finally {
        whole.done();
      }
      props.onExportNotification("success", t("canvasExport.success", { format: format.toUpperCase() }));
    } catch (error) {
      const message =
        error instanceof MissingViewportError
          ? t("canvasExport.missingViewport")
          : error instanceof Error && error.message !== ""
            ? error.message
            : t("canvasExport.failed");
      props.onExportNotification("error", message);
    } finally {
      setExporting(false);
    }
  };

  return (
    <div className="canvas-export" ref={menuRef}>
      <button
        type="button"
        className="studio-btn studio-btn--ghost canvas-export__button"
        title={t("canvasExport.title")}
        disabled={exporting}
        aria-haspopup="menu"
        aria-expanded={open}
        data-testid="canvas-export-button"
        onClick={() => setOpen((value) => !value)}
      >
        {exporting ? <LoaderCircle size={14} className="spin" aria-hidden /> : <Download size={14} aria-hidden />}
        {t("canvasExport.button")}
      </button>
      {open && (
        <div className="canvas-export__menu" role="menu">
          <button type="button" role="menuitem" data-testid="canvas-export-png" onClick={() => void runExport("png")}>
            {t("canvasExport.png")}
          </button>
          <button type="button" role="menuitem" data-testid="canvas-export-svg" onClick={() => void runExport("svg")}>
            {t("canvasExport.svg")}
          </button>
        </div>
      )}
    </div>
  );
}
