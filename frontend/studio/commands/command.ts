// What a studio command is: one object per user command, shared by the key listener, the tool
// buttons, the header and the shortcuts sheet, so a button and its shortcut cannot drift apart.
import type { LucideIcon } from "lucide-react";
import type { StudioData } from "../shell/studioData";

export type ViewMode = "canvas" | "matrix";

/** Open/closed state of the shell's own views, beside the engine-facing data. */
export interface StudioViewState {
  toolsOpen: boolean;
  viewMode: ViewMode;
  ingestOpen: boolean;
  shortcutsOpen: boolean;
  faultDockOpen: boolean;
  synthesisOpen: boolean;
  autowareOpen: boolean;
  contractOpen: boolean;
  reqifOpen: boolean;
  /** Time machine: on/off, the chosen revisions and the changed-only filter, kept while off. */
  diffMode: boolean;
  diffBaseId: string;
  diffTargetId: string;
  diffOnly: boolean;
  auditReportOpen: boolean;
}

export const INITIAL_VIEW_STATE: StudioViewState = {
  toolsOpen: false,
  viewMode: "canvas",
  ingestOpen: false,
  shortcutsOpen: false,
  faultDockOpen: false,
  synthesisOpen: false,
  autowareOpen: false,
  contractOpen: false,
  reqifOpen: false,
  diffMode: false,
  diffBaseId: "",
  diffTargetId: "",
  diffOnly: false,
  auditReportOpen: false,
};

export interface CommandState {
  data: StudioData;
  view: StudioViewState;
  /** The page gave a switch to the older demo viewer (the desktop window does not). */
  demoViewOffered: boolean;
}

/** What a command may change; the shell implements it. */
export interface CommandPort {
  setView(patch: Partial<StudioViewState>): void;
  setProjectHubOpen(open: boolean): void;
  switchToDemoView(): void;
  scanGaps(): void;
  exportAudit(claimId: string): void;
  exportReqif(): void;
}

/** A key with or without Ctrl (Cmd on a Mac keyboard). Letters match in either case. */
export interface KeyChord {
  key: string;
  mod?: boolean;
}

/** Where a command shows itself as a button; the order of the registry is the order on screen. */
export type CommandPlace = "viewTab" | "tools" | "toolsEnd";

export interface StudioCommand {
  id: string;
  /** Dictionary key of its label (button text, or the shortcuts sheet's description). */
  labelKey: string;
  /** Description on the shortcuts sheet when it differs from the button's label. */
  sheetLabelKey?: string;
  /** Dictionary key of its tooltip; icon-only buttons also use it as their name. */
  titleKey?: string;
  icon?: LucideIcon;
  iconOnly?: boolean;
  testId?: string;
  place?: CommandPlace;
  shortcuts?: readonly KeyChord[];
  /** Left out entirely when false, for features this page does not have. */
  offered?(state: CommandState): boolean;
  enabled(state: CommandState): boolean;
  /** Dictionary key saying why it is disabled, when that is worth a tooltip. */
  disabledReasonKey?(state: CommandState): string | undefined;
  /** Signal colour of indicator buttons: "alert" pulses red, "ok" is green. */
  tone?(state: CommandState): "alert" | "ok" | undefined;
  /** A short badge beside the label (a verdict or a fault), already in the page's language. */
  badge?(state: CommandState, t: (key: string) => string): string | undefined;
  /** Pressed look of toggles. */
  active?(state: CommandState): boolean;
  perform(state: CommandState, port: CommandPort): void;
}
