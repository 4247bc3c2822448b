// The empty canvas's "Upload graph file": opens the same panel the tools row toggles.
import { Upload } from "lucide-react";
import type { StudioCommand } from "./command";
import { canIngest, ingestDisabledReason } from "./toggleIngest";

export const openIngest: StudioCommand = {
  id: "openIngest",
  labelKey: "canvas.uploadGraph",
  icon: Upload,
  testId: "canvas-upload-graph",
  enabled: canIngest,
  disabledReasonKey: ingestDisabledReason,
  perform: (_state, port) => port.setView({ ingestOpen: true }),
};
