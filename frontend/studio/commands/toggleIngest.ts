// The JSON ingest panel from the tools row; a write, so not for the viewer role.
import { FileJson } from "lucide-react";
import { canWrite } from "../persona/roleGate";
import type { CommandState, StudioCommand } from "./command";

export function canIngest(state: CommandState): boolean {
  return state.data.currentProject !== null && canWrite(state.data.currentUser);
}

export function ingestDisabledReason(state: CommandState): string | undefined {
  return canWrite(state.data.currentUser) ? undefined : "studio.viewerDisabled";
}

export const toggleIngest: StudioCommand = {
  id: "toggleIngest",
  labelKey: "studio.ingestSnapshot",
  icon: FileJson,
  testId: "studio-ingest-toggle",
  place: "tools",
  enabled: canIngest,
  disabledReasonKey: ingestDisabledReason,
  active: (state) => state.view.ingestOpen,
  perform: (state, port) => port.setView({ ingestOpen: !state.view.ingestOpen }),
};
