// Toast state with the removal timer: seven seconds after the list last changed, the
// newest toast goes; each change restarts the count.
import { useCallback, useEffect, useState } from "react";
import {
  appendToast,
  createToastId,
  dismissToast,
  removeNewestToast,
  TOAST_LIFETIME_MS,
  type Toast,
  type ToastType,
} from "./toastList";

export type PushToast = (type: ToastType, message: string, title?: string) => void;

export function useToasts(): { toasts: Toast[]; pushToast: PushToast; dismiss: (id: string) => void } {
  const [toasts, setToasts] = useState<Toast[]>([]);

  useEffect(() => {
    if (toasts.length === 0) return undefined;
    const timer = setTimeout(() => setToasts(removeNewestToast), TOAST_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [toasts]);

  const pushToast = useCallback<PushToast>((type, message, title) => {
    setToasts((list) => appendToast(list, { id: createToastId(), type, message, title }));
  }, []);
  const dismiss = useCallback((id: string) => setToasts((list) => dismissToast(list, id)), []);
  return { toasts, pushToast, dismiss };
}
