// Ctrl+G: the gap scan of the current snapshot. The analysis bar's button runs the same scan;
// the key is not held back by a run in progress.
import type { StudioCommand } from "./command";

export const scanGaps: StudioCommand = {
  id: "scanGaps",
  labelKey: "integration.shortcuts.gaps",
  shortcuts: [{ key: "g", mod: true }],
  enabled: (state) => state.data.currentProject !== null && state.data.currentSnapshot !== null,
  perform: (_state, port) => port.scanGaps(),
};
