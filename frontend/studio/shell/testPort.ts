// A studio port over plain memory for tests of the shell algorithms.
import { INITIAL_STUDIO_DATA, type StudioData, type StudioOps, type StudioPort } from "./studioData";
import type { Toast } from "../toasts/toastList";

export function memoryPort(ops: StudioOps, start: Partial<StudioData> = {}) {
  let data: StudioData = { ...INITIAL_STUDIO_DATA, ...start };
  const toasts: Array<Omit<Toast, "id">> = [];
  const port: StudioPort = {
    ops,
    get: () => data,
    update: (patch) => {
      data = { ...data, ...(typeof patch === "function" ? patch(data) : patch) };
    },
    toast: (type, message, title) => toasts.push({ type, message, title }),
    t: (key, params) => (params === undefined ? key : `${key} ${JSON.stringify(params)}`),
  };
  return { port, data: () => data, toasts };
}
