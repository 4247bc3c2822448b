// The "Compliance" view tab: the compliance matrix in place of the canvas workbench.
import { TableProperties } from "lucide-react";
import type { StudioCommand } from "./command";

export const showCompliance: StudioCommand = {
  id: "showCompliance",
  labelKey: "header.compliance",
  titleKey: "studio.matrixTitle",
  icon: TableProperties,
  testId: "studio-view-compliance",
  place: "viewTab",
  enabled: () => true,
  active: (state) => state.view.viewMode === "matrix",
  perform: (_state, port) => port.setView({ viewMode: "matrix" }),
};
