// The header's tools toggle, which shows and hides the third header row. Its label is the
// studio table's `header.tools` (STUDIO_I18N), not a dictionary text.
import { SlidersHorizontal } from "lucide-react";
import type { StudioCommand } from "./command";

export const toggleTools: StudioCommand = {
  id: "toggleTools",
  labelKey: "header.tools",
  icon: SlidersHorizontal,
  testId: "studio-tools-toggle",
  enabled: () => true,
  active: (state) => state.view.toolsOpen,
  perform: (state, port) => port.setView({ toolsOpen: !state.view.toolsOpen }),
};
