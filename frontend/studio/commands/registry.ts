// Every command the studio offers, in on-screen order. A feature adds its command file and one
// line here; a command for a feature that is not built is simply not listed, so no key or
// button does nothing.
import type { CommandPlace, CommandState, StudioCommand } from "./command";
import { chordCaps, chordMatches, isFormField, type KeyInput } from "./keyChords";
import { openAutowareBridge } from "./openAutowareBridge";
import { openContractStudio } from "./openContractStudio";
import { openIngest } from "./openIngest";
import { openProjectHub } from "./openProjectHub";
import { exportAudit } from "./exportAudit";
import { scanGaps } from "./scanGaps";
import { showCanvas } from "./showCanvas";
import { showCompliance } from "./showCompliance";
import { switchToDemoView } from "./switchToDemoView";
import { openEnvelopeSynthesis } from "./openEnvelopeSynthesis";
import { toggleFaultDock } from "./toggleFaultDock";
import { toggleIngest } from "./toggleIngest";
import { openReqifWorkbench } from "./openReqifWorkbench";
import { exportReqif } from "./exportReqif";
import { toggleShortcuts } from "./toggleShortcuts";
import { toggleTimeMachine } from "./toggleTimeMachine";
import { toggleTools } from "./toggleTools";

export const STUDIO_COMMANDS: readonly StudioCommand[] = [
  openProjectHub,
  showCanvas,
  showCompliance,
  toggleTools,
  openAutowareBridge,
  openContractStudio,
  toggleTimeMachine,
  scanGaps,
  toggleFaultDock,
  exportAudit,
  toggleIngest,
  openIngest,
  openReqifWorkbench,
  exportReqif,
  openEnvelopeSynthesis,
  toggleShortcuts,
  switchToDemoView,
];

export function isOffered(command: StudioCommand, state: CommandState): boolean {
  return command.offered?.(state) ?? true;
}

export function canRun(command: StudioCommand, state: CommandState): boolean {
  return isOffered(command, state) && command.enabled(state);
}

export function commandById(
  id: string,
  commands: readonly StudioCommand[] = STUDIO_COMMANDS,
): StudioCommand | undefined {
  return commands.find((command) => command.id === id);
}

/** The command a key press asks for, or null; keys typed into a field are the field's. */
export function commandForKey(
  event: KeyInput,
  commands: readonly StudioCommand[] = STUDIO_COMMANDS,
): StudioCommand | null {
  if (isFormField(event.target)) return null;
  return commands.find((command) => command.shortcuts?.some((chord) => chordMatches(chord, event))) ?? null;
}

export function commandsAt(
  place: CommandPlace,
  state: CommandState,
  commands: readonly StudioCommand[] = STUDIO_COMMANDS,
): StudioCommand[] {
  return commands.filter((command) => command.place === place && isOffered(command, state));
}

export interface ShortcutRow {
  id: string;
  /** One group of key caps per chord; the sheet puts "or" between groups. */
  chords: string[][];
  labelKey: string;
}

/** Rows of the shortcuts sheet: only commands that can run now. */
export function shortcutRows(
  state: CommandState,
  commands: readonly StudioCommand[] = STUDIO_COMMANDS,
): ShortcutRow[] {
  return commands
    .filter((command) => (command.shortcuts?.length ?? 0) > 0 && canRun(command, state))
    .map((command) => ({
      id: command.id,
      chords: (command.shortcuts ?? []).map(chordCaps),
      labelKey: command.sheetLabelKey ?? command.labelKey,
    }));
}
