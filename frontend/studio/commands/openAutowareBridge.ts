// The planner parameter bridge; it pulses red while an Autoware parameter fault is set.
import { Cpu } from "lucide-react";
import { isAutowareFaultActive } from "../scenario/statusRules";
import type { StudioCommand } from "./command";

export const openAutowareBridge: StudioCommand = {
  id: "openAutowareBridge",
  labelKey: "studio.autowareBridge",
  titleKey: "studio.autowareBridgeTitle",
  icon: Cpu,
  testId: "studio-autoware-open",
  place: "tools",
  enabled: (state) => !state.view.autowareOpen,
  tone: (state) => (isAutowareFaultActive(state.data.faults) ? "alert" : undefined),
  badge: (state, t) => (isAutowareFaultActive(state.data.faults) ? t("studio.breachBadge") : undefined),
  perform: (_state, port) => port.setView({ autowareOpen: true }),
};
