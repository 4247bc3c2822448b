// The current snapshot as a ReqIF file for the requirements tool; the engine writes it, so
// the command is offered in the desktop studio only.
import { FileOutput } from "lucide-react";
import { isDesktop } from "../../engine";
import type { StudioCommand } from "./command";

export const exportReqif: StudioCommand = {
  id: "exportReqif",
  labelKey: "studio.exportReqif",
  titleKey: "studio.exportReqifTitle",
  icon: FileOutput,
  testId: "studio-reqif-export",
  place: "tools",
  offered: (state) =>
    isDesktop() && state.data.currentProject !== null && state.data.currentSnapshot !== null,
  enabled: () => true,
  perform: (_state, port) => port.exportReqif(),
};
