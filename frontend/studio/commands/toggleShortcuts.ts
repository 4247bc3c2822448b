// The shortcuts sheet: "?" or F1, and the keyboard button of the tools row.
import { Keyboard } from "lucide-react";
import type { StudioCommand } from "./command";

export const toggleShortcuts: StudioCommand = {
  id: "toggleShortcuts",
  labelKey: "integration.shortcuts.help",
  titleKey: "studio.shortcutsTitle",
  icon: Keyboard,
  iconOnly: true,
  testId: "studio-shortcuts-button",
  place: "tools",
  shortcuts: [{ key: "?" }, { key: "F1" }],
  enabled: () => true,
  active: (state) => state.view.shortcutsOpen,
  perform: (state, port) => port.setView({ shortcutsOpen: !state.view.shortcutsOpen }),
};
