// Ctrl+E: the audit export for the target claim, or the first goal when none is set; it works
// with the tools row closed too.
import type { CommandState, StudioCommand } from "./command";

export function auditClaimOf(state: CommandState): string | null {
  const graph = state.data.currentSnapshot?.graph;
  return state.data.activeClaimId ?? graph?.nodes.find((n) => n.kind === "goal")?.id ?? null;
}

export const exportAudit: StudioCommand = {
  id: "exportAudit",
  labelKey: "integration.shortcuts.export",
  shortcuts: [{ key: "e", mod: true }],
  enabled: (state) =>
    state.data.currentProject !== null && state.data.currentSnapshot !== null && auditClaimOf(state) !== null,
  perform: (state, port) => {
    const claimId = auditClaimOf(state);
    if (claimId !== null) port.exportAudit(claimId);
  },
};
