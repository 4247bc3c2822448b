// Global studio shortcuts as named commands, so the key listener, the tool buttons and the
// shortcuts sheet share one table. Ctrl+K belongs to the search palette.
export type StudioCommandId = "toggleDiff" | "scanGaps" | "toggleFaultDock" | "auditExport" | "toggleShortcuts";

type KeyInput = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "target">;

const CTRL_COMMANDS: Record<string, StudioCommandId> = {
  d: "toggleDiff",
  g: "scanGaps",
  s: "toggleFaultDock",
  e: "auditExport",
};

function isFormField(target: EventTarget | null): boolean {
  const tag = (target as HTMLElement | null)?.tagName?.toLowerCase();
  return tag === "input" || tag === "textarea" || tag === "select";
}

export function shortcutCommand(event: KeyInput): StudioCommandId | null {
  if (isFormField(event.target)) return null;
  if (event.ctrlKey || event.metaKey) return CTRL_COMMANDS[event.key.toLowerCase()] ?? null;
  if (event.key === "?" || event.key === "F1") return "toggleShortcuts";
  return null;
}

/** Rows of the shortcuts sheet: key caps and the text key describing each. */
export const SHORTCUT_ROWS: ReadonlyArray<{ caps: string[]; labelKey: string }> = [
  { caps: ["Ctrl", "K"], labelKey: "integration.shortcuts.search" },
  { caps: ["Ctrl", "D"], labelKey: "integration.shortcuts.diff" },
  { caps: ["Ctrl", "G"], labelKey: "integration.shortcuts.gaps" },
  { caps: ["Ctrl", "S"], labelKey: "integration.shortcuts.fault" },
  { caps: ["Ctrl", "E"], labelKey: "integration.shortcuts.export" },
];
