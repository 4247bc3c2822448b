// Switches the active built-in persona; the engine decides what each one may do.
import { ChevronDown, Users } from "lucide-react";
import { setActiveRbacUser } from "../../engine";
import { useI18n } from "../../i18n";
import { useDismissable } from "../header/useDismissable";
import {
  BUILT_IN_PERSONAS,
  personaShownName,
  roleBadgeKey,
  roleDescriptionKey,
  type Persona,
} from "./personas";

export function PersonaSwitcher(props: { current: Persona; onChange: (persona: Persona) => void }) {
  const { t } = useI18n();
  const { open, setOpen, ref } = useDismissable<HTMLDivElement>();
  const name = personaShownName(props.current, t);
  const role = t(roleBadgeKey(props.current.role_id));
  return (
    <div className="popover-anchor persona" ref={ref} data-testid="persona-switcher">
      <button
        type="button"
        className="studio-btn studio-btn--ghost"
        title={t("persona.activeTitle", { name, role })}
        aria-expanded={open}
        data-testid="persona-switcher-trigger"
        onClick={() => setOpen(!open)}
      >
        <Users size={14} aria-hidden />
        <span className={`role-badge role-badge--${props.current.role_id}`}>{role}</span>
        <span>{name.split(" ")[0]}</span>
        <ChevronDown size={12} aria-hidden />
      </button>
      {open && (
        <div className="popover popover--right persona__list" data-testid="persona-switcher-dropdown">
          <h3 className="popover__heading">{t("persona.title")}</h3>
          <p className="popover__note">{t("persona.guide")}</p>
          {BUILT_IN_PERSONAS.map((persona) => (
            <button
              key={persona.user_id}
              type="button"
              className={`persona__option ${persona.user_id === props.current.user_id ? "is-active" : ""}`}
              data-testid={`persona-option-${persona.role_id}`}
              onClick={() => {
                setActiveRbacUser(persona.user_id, persona.role_id);
                setOpen(false);
                props.onChange(persona);
              }}
            >
              <span className="persona__name">
                {personaShownName(persona, t)}
                <span className={`role-badge role-badge--${persona.role_id}`}>
                  {t(roleBadgeKey(persona.role_id))}
                </span>
              </span>
              <span className="persona__email">{persona.email}</span>
              <span className="persona__description">{t(roleDescriptionKey(persona.role_id))}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
