// The "Tidy layout" switch, off by default and remembered per project in this browser.
import { useCallback, useState } from "react";

const KEY_PREFIX = "talvek.tidyLayout.";

export function tidyLayoutKey(projectId: string): string {
  return `${KEY_PREFIX}${projectId}`;
}

export function readTidyLayout(storage: Pick<Storage, "getItem"> | null, projectId: string | null): boolean {
  if (storage === null || projectId === null) return false;
  try {
    return storage.getItem(tidyLayoutKey(projectId)) === "on";
  } catch {
    return false; // storage refused (private mode, quota): the default
  }
}

export function writeTidyLayout(storage: Pick<Storage, "setItem" | "removeItem"> | null, projectId: string | null, on: boolean): void {
  if (storage === null || projectId === null) return;
  try {
    if (on) storage.setItem(tidyLayoutKey(projectId), "on");
    else storage.removeItem(tidyLayoutKey(projectId));
  } catch {
    // Not remembered; the switch still works for this visit.
  }
}

function browserStorage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** The switch for the open project; switching projects reads that project's choice. */
export function useTidyLayout(projectId: string | null): { on: boolean; set: (on: boolean) => void } {
  const [choices, setChoices] = useState<Record<string, boolean>>({});
  const key = projectId ?? "";
  const on = key in choices ? choices[key]! : readTidyLayout(browserStorage(), projectId);
  const set = useCallback(
    (next: boolean) => {
      writeTidyLayout(browserStorage(), projectId, next);
      setChoices((current) => ({ ...current, [projectId ?? ""]: next }));
    },
    [projectId],
  );
  return { on, set };
}
