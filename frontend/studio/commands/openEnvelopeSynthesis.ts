// The bounded envelope synthesis terminal; offered while there is something to repair.
import { Wand2 } from "lucide-react";
import { isAutowareFaultActive, isBreachActive } from "../scenario/statusRules";
import type { CommandState, StudioCommand } from "./command";

export function hasRepairableFault(state: CommandState): boolean {
  return isBreachActive(state.data.currentSnapshot?.graph, state.data.faults) || isAutowareFaultActive(state.data.faults);
}

export const openEnvelopeSynthesis: StudioCommand = {
  id: "openEnvelopeSynthesis",
  labelKey: "studio.synthesizeRepair",
  icon: Wand2,
  testId: "studio-synthesis-open",
  place: "tools",
  offered: hasRepairableFault,
  enabled: (state) => !state.view.synthesisOpen,
  perform: (_state, port) => port.setView({ synthesisOpen: true }),
};
