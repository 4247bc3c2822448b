// The strip of toasts under the header; present only while there are toasts.
import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from "lucide-react";
import { useI18n } from "../../i18n";
import type { Toast } from "./toastList";

const ICONS = { error: CircleAlert, success: CircleCheck, warning: TriangleAlert, info: Info } as const;

export function NotificationStrip(props: { toasts: readonly Toast[]; onDismiss: (id: string) => void }) {
  const { t } = useI18n();
  if (props.toasts.length === 0) return null;
  return (
    <div
      className="notification-strip"
      data-testid="studio-notification-strip"
      role="status"
      aria-live="polite"
    >
      {props.toasts.map((toast) => {
        const Icon = ICONS[toast.type];
        return (
          <div
            key={toast.id}
            className={`toast toast--${toast.type}`}
            data-testid={`studio-toast-${toast.type}`}
          >
            <Icon size={15} aria-hidden className="toast__icon" />
            {toast.title !== undefined && <strong className="toast__title">{toast.title}</strong>}
            <span className="toast__message" title={toast.message}>
              {toast.message}
            </span>
            <button
              type="button"
              className="icon-btn"
              aria-label={t("toast.dismiss")}
              title={t("toast.dismiss")}
              onClick={() => props.onDismiss(toast.id)}
            >
              <X size={14} aria-hidden />
            </button>
          </div>
        );
      })}
    </div>
  );
}
