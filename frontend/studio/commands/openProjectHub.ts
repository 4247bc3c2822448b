// The project hub: the header's project button and the empty canvas's template button.
import { FolderOpen } from "lucide-react";
import type { StudioCommand } from "./command";

export const openProjectHub: StudioCommand = {
  id: "openProjectHub",
  labelKey: "canvas.chooseTemplate",
  icon: FolderOpen,
  enabled: () => true,
  perform: (_state, port) => port.setProjectHubOpen(true),
};
