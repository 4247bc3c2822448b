// The "Time Machine" tool and Ctrl+D: diff mode on and off. The chosen revisions stay.
import { History } from "lucide-react";
import type { StudioCommand } from "./command";

export const toggleTimeMachine: StudioCommand = {
  id: "toggleTimeMachine",
  labelKey: "studio.timeMachine",
  sheetLabelKey: "integration.shortcuts.diff",
  icon: History,
  testId: "studio-time-machine-toggle",
  place: "tools",
  shortcuts: [{ key: "d", mod: true }],
  enabled: () => true,
  active: (state) => state.view.diffMode,
  perform: (state, port) => port.setView({ diffMode: !state.view.diffMode }),
};
