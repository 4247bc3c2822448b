// The requirements ingest workbench from the tools row; a write, so not for the viewer role.
import { FileInput } from "lucide-react";
import { canWrite } from "../persona/roleGate";
import type { StudioCommand } from "./command";

export const openReqifWorkbench: StudioCommand = {
  id: "openReqifWorkbench",
  labelKey: "studio.reqifButton",
  titleKey: "studio.reqifTitle",
  icon: FileInput,
  testId: "studio-reqif-open",
  place: "tools",
  enabled: (state) => canWrite(state.data.currentUser),
  disabledReasonKey: (state) => (canWrite(state.data.currentUser) ? undefined : "studio.viewerDisabled"),
  active: (state) => state.view.reqifOpen,
  perform: (state, port) => port.setView({ reqifOpen: !state.view.reqifOpen }),
};
