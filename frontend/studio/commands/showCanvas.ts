// The "Canvas" view tab.
import { Network } from "lucide-react";
import type { StudioCommand } from "./command";

export const showCanvas: StudioCommand = {
  id: "showCanvas",
  labelKey: "header.canvas",
  titleKey: "studio.canvasTitle",
  icon: Network,
  testId: "studio-view-canvas",
  place: "viewTab",
  enabled: () => true,
  active: (state) => state.view.viewMode === "canvas",
  perform: (_state, port) => port.setView({ viewMode: "canvas" }),
};
