// The studio's one channel for outcomes and failures.
export type ToastType = "error" | "success" | "warning" | "info";

export interface Toast {
  id: string;
  type: ToastType;
  message: string;
  title?: string;
}

export const TOAST_LIFETIME_MS = 7000;

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

export function createToastId(random: () => number = Math.random): string {
  let id = "";
  for (let i = 0; i < 7; i += 1) id += BASE36[Math.floor(random() * 36) % 36];
  return id;
}

export function appendToast(list: readonly Toast[], toast: Toast): Toast[] {
  return [...list, toast];
}

/** The timer removes the newest toast, so a burst disappears newest first. */
export function removeNewestToast(list: readonly Toast[]): Toast[] {
  return list.slice(0, -1);
}

export function dismissToast(list: readonly Toast[], id: string): Toast[] {
  return list.filter((toast) => toast.id !== id);
}
