// Settings pop-up: scope note, language picker and where to ask for help.
import { Mail, Settings } from "lucide-react";
import { STUDIO_I18N, STUDIO_LANGUAGE_NAMES, STUDIO_LANGUAGES, useI18n } from "../../i18n";
import { useDismissable } from "./useDismissable";

const SUPPORT_ADDRESS = "support@quorvelin.example";

export function SettingsButton() {
  const { locale, setLocale } = useI18n();
  const texts = STUDIO_I18N[locale].header;
  const { open, setOpen, ref } = useDismissable<HTMLDivElement>();
  return (
    <div className="popover-anchor" ref={ref}>
      <button
        type="button"
        className="icon-btn"
        aria-label={texts.settings}
        title={texts.settings}
        aria-expanded={open}
        data-testid="studio-settings"
        onClick={() => setOpen(!open)}
      >
        <Settings size={16} aria-hidden />
      </button>
      {open && (
        <div className="popover popover--wide" role="dialog" aria-label={texts.settings}>
          <p className="popover__note">{texts.previewScope}</p>
          <h3 className="popover__heading">{texts.language}</h3>
          <div className="language-grid" role="group" aria-label={texts.language}>
            {STUDIO_LANGUAGES.map((code) => (
              <button
                key={code}
                type="button"
                aria-pressed={code === locale}
                data-testid={`language-${code}`}
                onClick={() => setLocale(code)}
              >
                <span className="language-grid__code">{code.toUpperCase()}</span>
                <span>{STUDIO_LANGUAGE_NAMES[code]}</span>
              </button>
            ))}
          </div>
          <h3 className="popover__heading">{texts.contactTitle}</h3>
          <p className="popover__note">{texts.contactBody}</p>
          <a className="popover__link" href={`mailto:${SUPPORT_ADDRESS}`}>
            <Mail size={13} aria-hidden /> {SUPPORT_ADDRESS}
          </a>
        </div>
      )}
    </div>
  );
}
