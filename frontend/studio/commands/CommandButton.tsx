// One command drawn as a button: label or icon, pressed look, and the reason when disabled.
import { useI18n } from "../../i18n";
import type { CommandState, StudioCommand } from "./command";

export function CommandButton(props: {
  command: StudioCommand;
  state: CommandState;
  onRun: (id: string) => void;
  className?: string;
}) {
  const { t } = useI18n();
  const { command, state } = props;
  const enabled = command.enabled(state);
  const reason = enabled ? undefined : command.disabledReasonKey?.(state);
  const titleKey = reason ?? command.titleKey;
  const Icon = command.icon;
  const label = t(command.titleKey ?? command.labelKey);
  const badge = command.badge?.(state, t);
  return (
    <button
      type="button"
      className={props.className ?? (command.iconOnly === true ? "icon-btn" : "tool-btn")}
      aria-pressed={command.active?.(state)}
      aria-label={command.iconOnly === true ? label : undefined}
      disabled={!enabled}
      title={titleKey !== undefined ? t(titleKey) : undefined}
      onClick={() => props.onRun(command.id)}
      data-testid={command.testId}
      data-tone={command.tone?.(state)}
    >
      {Icon !== undefined && <Icon size={command.iconOnly === true ? 16 : 14} aria-hidden />}
      {command.iconOnly === true ? null : t(command.labelKey)}
      {badge !== undefined && <span className="tool-btn__badge">{badge}</span>}
    </button>
  );
}
