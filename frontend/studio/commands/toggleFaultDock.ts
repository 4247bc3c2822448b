// The fault-injection dock from the tools row; it signals a breach in red and an applied
// checked overlay in green.
import { Flame } from "lucide-react";
import { dockTone } from "../faultDock/dockFormat";
import { isBreachActive } from "../scenario/statusRules";
import { PHASE2_GRAPH_ID, SERVO_PREVIEW_GRAPH_ID } from "../canvas/nodePipeline";
import type { StudioCommand } from "./command";

export const toggleFaultDock: StudioCommand = {
  id: "toggleFaultDock",
  labelKey: "studio.faultDock",
  titleKey: "studio.faultDockTitle",
  sheetLabelKey: "integration.shortcuts.fault",
  icon: Flame,
  testId: "studio-fault-dock-toggle",
  place: "tools",
  shortcuts: [{ key: "s", mod: true }],
  // The servo reference projects show their own trace views in the console instead.
  offered: (state) => {
    const graphId = state.data.currentSnapshot?.graph?.graph_id;
    return (
      state.data.currentProject !== null && graphId !== SERVO_PREVIEW_GRAPH_ID && graphId !== PHASE2_GRAPH_ID
    );
  },
  enabled: () => true,
  tone: (state) => {
    if (state.view.faultDockOpen) return undefined;
    const graph = state.data.currentSnapshot?.graph;
    return dockTone(isBreachActive(graph, state.data.faults), state.data.faults.overlayActive);
  },
  active: (state) => state.view.faultDockOpen,
  perform: (state, port) => port.setView({ faultDockOpen: !state.view.faultDockOpen }),
};
