// Reference sheet of the keyboard shortcuts.
import { useEffect } from "react";
import { X } from "lucide-react";
import { useI18n } from "../../i18n";
import { SHORTCUT_ROWS } from "./shortcuts";

export function ShortcutsSheet(props: { onClose: () => void }) {
  const { t } = useI18n();
  const { onClose } = props;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div className="modal-backdrop" onMouseDown={(event) => event.target === event.currentTarget && onClose()}>
      <div className="modal shortcuts" role="dialog" aria-modal="true" aria-label={t("integration.shortcuts.title")} data-testid="shortcuts-modal">
        <header className="modal__header">
          <h2>{t("integration.shortcuts.title")}</h2>
          <button type="button" className="icon-btn" aria-label={t("common.close")} onClick={onClose} data-testid="close-shortcuts-modal-btn">
            <X size={16} aria-hidden />
          </button>
        </header>
        <ul className="shortcuts__rows">
          {SHORTCUT_ROWS.map((row) => (
            <li key={row.labelKey}>
              <span className="shortcuts__caps">
                {row.caps.map((cap) => (
                  <kbd key={cap}>{cap}</kbd>
                ))}
              </span>
              <span>{t(row.labelKey)}</span>
            </li>
          ))}
          <li>
            <span className="shortcuts__caps">
              <kbd>?</kbd> {t("integration.shortcuts.or")} <kbd>F1</kbd>
            </span>
            <span>{t("integration.shortcuts.help")}</span>
          </li>
        </ul>
        <footer className="shortcuts__footer">
          <span>{t("integration.shortcuts.tip")}</span>
          <span>{t("integration.shortcuts.escape")}</span>
        </footer>
      </div>
    </div>
  );
}
