// The "Tidy layout" switch beside the export button.
import { Network } from "lucide-react";
import { useI18n } from "../../i18n";

export function TidyLayoutToggle(props: { on: boolean; onChange: (on: boolean) => void }) {
  const { t } = useI18n();
  return (
    <button
      type="button"
      className={`studio-btn studio-btn--ghost canvas-tidy-toggle${props.on ? " is-on" : ""}`}
      title={t("canvas.tidyLayoutTitle")}
      aria-pressed={props.on}
      data-testid="canvas-tidy-layout"
      onClick={() => props.onChange(!props.on)}
    >
      <Network size={14} aria-hidden />
      {t("canvas.tidyLayout")}
    </button>
  );
}
