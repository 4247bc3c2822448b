// "Demo view": only where the page offers the older viewer (never in the desktop window).
import { MonitorPlay } from "lucide-react";
import type { StudioCommand } from "./command";

export const switchToDemoView: StudioCommand = {
  id: "switchToDemoView",
  labelKey: "studio.demoView",
  titleKey: "studio.legacyTitle",
  icon: MonitorPlay,
  testId: "studio-demo-view",
  place: "toolsEnd",
  offered: (state) => state.demoViewOffered,
  enabled: () => true,
  perform: (_state, port) => port.switchToDemoView(),
};
