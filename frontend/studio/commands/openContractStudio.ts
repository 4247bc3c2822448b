// The supplier contract studio; red for a mismatch on the canvas, green for a compatible pair.
import { FileCheck2 } from "lucide-react";
import type { StudioCommand } from "./command";

export const openContractStudio: StudioCommand = {
  id: "openContractStudio",
  labelKey: "studio.contractButton",
  titleKey: "studio.contractTitle",
  icon: FileCheck2,
  testId: "studio-contract-open",
  place: "tools",
  enabled: (state) => !state.view.contractOpen,
  tone: (state) => {
    const status = state.data.faults.contractStatus;
    return status === "mismatch" ? "alert" : status === "compatible" ? "ok" : undefined;
  },
  badge: (state, t) => {
    const status = state.data.faults.contractStatus;
    return status === "mismatch" ? t("studio.mismatchBadge") : status === "compatible" ? "OK" : undefined;
  },
  perform: (_state, port) => port.setView({ contractOpen: true }),
};
