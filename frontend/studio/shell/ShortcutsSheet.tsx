// Reference sheet of the keyboard shortcuts: the commands that can run now, and the search
// palette's Ctrl+K while the palette is on the canvas (the palette owns that key).
import { Fragment, useEffect } from "react";
import { X } from "lucide-react";
import { useI18n } from "../../i18n";
import type { ShortcutRow } from "../commands/registry";

const SEARCH_ROW: ShortcutRow = { id: "search", chords: [["Ctrl", "K"]], labelKey: "integration.shortcuts.search" };

export function ShortcutsSheet(props: { rows: readonly ShortcutRow[]; searchAvailable: boolean; onClose: () => void }) {
  const { t } = useI18n();
  const { onClose } = props;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  const rows = props.searchAvailable ? [SEARCH_ROW, ...props.rows] : props.rows;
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
          {rows.map((row) => (
            <li key={row.id} data-testid={`shortcut-row-${row.id}`}>
              <span className="shortcuts__caps">
                {row.chords.map((caps, index) => (
                  <Fragment key={caps.join("+")}>
                    {index > 0 && ` ${t("integration.shortcuts.or")} `}
                    {caps.map((cap) => (
                      <kbd key={cap}>{cap}</kbd>
                    ))}
                  </Fragment>
                ))}
              </span>
              <span>{t(row.labelKey)}</span>
            </li>
          ))}
        </ul>
        <footer className="shortcuts__footer">
          <span>{t("integration.shortcuts.tip")}</span>
          <span>{t("integration.shortcuts.escape")}</span>
        </footer>
      </div>
    </div>
  );
}
