import { describe, expect, it, vi } from "vitest";
import { INITIAL_STUDIO_DATA } from "../shell/studioData";
import { BUILT_IN_PERSONAS } from "../persona/personas";
import { INITIAL_VIEW_STATE, type CommandPort, type CommandState, type StudioCommand } from "./command";
import { canRun, commandForKey, commandsAt, shortcutRows, STUDIO_COMMANDS } from "./registry";
import { fixtureProjectDocument } from "../../engine";

const div = document.createElement("div");
const input = document.createElement("input");
const textarea = document.createElement("textarea");
const select = document.createElement("select");
const key = (k: string, mods: { ctrlKey?: boolean; metaKey?: boolean } = {}, target: EventTarget = div) => ({
  key: k,
  ctrlKey: mods.ctrlKey ?? false,
  metaKey: mods.metaKey ?? false,
  target,
});

const viewer = BUILT_IN_PERSONAS.find((persona) => persona.role_id === "viewer")!;

function state(
  patch: {
    project?: boolean;
    viewer?: boolean;
    demoView?: boolean;
    ingestOpen?: boolean;
    snapshot?: boolean;
    claim?: string;
  } = {},
): CommandState {
  const project = patch.project === false ? null : fixtureProjectDocument();
  return {
    data: {
      ...INITIAL_STUDIO_DATA,
      currentProject: project,
      currentSnapshot: patch.snapshot === true ? (project?.snapshots.at(-1) ?? null) : null,
      activeClaimId: patch.claim ?? null,
      currentUser: patch.viewer === true ? viewer : BUILT_IN_PERSONAS[0]!,
    },
    view: { ...INITIAL_VIEW_STATE, ingestOpen: patch.ingestOpen ?? false },
    demoViewOffered: patch.demoView ?? false,
  };
}

function port(): CommandPort & { calls: unknown[] } {
  const calls: unknown[] = [];
  return {
    calls,
    setView: (patch) => calls.push(["view", patch]),
    setProjectHubOpen: (open) => calls.push(["hub", open]),
    switchToDemoView: () => calls.push(["demo"]),
    scanGaps: () => calls.push(["scan"]),
    exportAudit: (claimId) => calls.push(["export", claimId]),
    exportReqif: () => calls.push(["exportReqif"]),
  };
}

describe("command keys", () => {
  it.each([
    [key("?"), "toggleShortcuts"],
    [key("F1"), "toggleShortcuts"],
    [key("?", { ctrlKey: true }), null],
    [key("g", { ctrlKey: true }), "scanGaps"],
    [key("E", { metaKey: true }), "exportAudit"],
    [key("d", { ctrlKey: true }), "toggleTimeMachine"],
    [key("g", { ctrlKey: true }, input), null],
    [key("s", { metaKey: true }), "toggleFaultDock"],
    [key("k", { ctrlKey: true }), null],
    [key("?", {}, input), null],
    [key("?", {}, textarea), null],
    [key("F1", {}, select), null],
  ])("%j → %s", (event, id) => {
    expect(commandForKey(event)?.id ?? null).toBe(id);
  });

  it("matches a letter chord in either case, with Ctrl or Cmd, and not without the modifier", () => {
    const scan: StudioCommand = {
      id: "scan",
      labelKey: "x",
      shortcuts: [{ key: "g", mod: true }],
      enabled: () => true,
      perform: vi.fn(),
    };
    expect(commandForKey(key("G", { ctrlKey: true }), [scan])).toBe(scan);
    expect(commandForKey(key("g", { metaKey: true }), [scan])).toBe(scan);
    expect(commandForKey(key("g"), [scan])).toBeNull();
    expect(commandForKey(key("g", { ctrlKey: true }, input), [scan])).toBeNull();
  });
});

describe("what the studio offers", () => {
  it.each([
    [
      "administrator with a project",
      state(),
      [
        "openAutowareBridge",
        "openContractStudio",
        "toggleTimeMachine",
        "toggleFaultDock",
        "toggleIngest",
        "openReqifWorkbench",
        "toggleShortcuts",
      ],
      [],
    ],
    [
      "page without a project",
      state({ project: false }),
      [
        "openAutowareBridge",
        "openContractStudio",
        "toggleTimeMachine",
        "toggleIngest",
        "openReqifWorkbench",
        "toggleShortcuts",
      ],
      [],
    ],
    [
      "page with the demo switch",
      state({ demoView: true }),
      [
        "openAutowareBridge",
        "openContractStudio",
        "toggleTimeMachine",
        "toggleFaultDock",
        "toggleIngest",
        "openReqifWorkbench",
        "toggleShortcuts",
      ],
      ["switchToDemoView"],
    ],
  ])("tools row for the %s", (_name, now, tools, trailing) => {
    expect(commandsAt("tools", now).map((command) => command.id)).toEqual(tools);
    expect(commandsAt("toolsEnd", now).map((command) => command.id)).toEqual(trailing);
  });

  it.each([
    ["administrator with a project", state(), true, undefined],
    ["administrator without a project", state({ project: false }), false, undefined],
    ["viewer with a project", state({ viewer: true }), false, "studio.viewerDisabled"],
  ])("ingest for the %s", (_name, now, runnable, reason) => {
    for (const id of ["toggleIngest", "openIngest"]) {
      const command = STUDIO_COMMANDS.find((candidate) => candidate.id === id)!;
      expect(canRun(command, now)).toBe(runnable);
      expect(command.disabledReasonKey?.(now)).toBe(reason);
    }
  });

  it.each([
    ["administrator without a project", state({ project: false }), true, undefined],
    ["viewer with a project", state({ viewer: true }), false, "studio.viewerDisabled"],
  ])("ReqIF ingest for the %s", (_name, now, runnable, reason) => {
    const command = STUDIO_COMMANDS.find((candidate) => candidate.id === "openReqifWorkbench")!;
    expect(canRun(command, now)).toBe(runnable);
    expect(command.disabledReasonKey?.(now)).toBe(reason);
  });

  it("lists on the shortcuts sheet only commands that can run", () => {
    expect(shortcutRows(state())).toEqual([
      { id: "toggleTimeMachine", chords: [["Ctrl", "D"]], labelKey: "integration.shortcuts.diff" },
      { id: "toggleFaultDock", chords: [["Ctrl", "S"]], labelKey: "integration.shortcuts.fault" },
      { id: "toggleShortcuts", chords: [["?"], ["F1"]], labelKey: "integration.shortcuts.help" },
    ]);
    expect(shortcutRows(state({ snapshot: true })).map((row) => row.id)).toEqual([
      "toggleTimeMachine",
      "scanGaps",
      "toggleFaultDock",
      "exportAudit",
      "toggleShortcuts",
    ]);
    const blocked: StudioCommand = {
      id: "blocked",
      labelKey: "x",
      shortcuts: [{ key: "e", mod: true }],
      enabled: () => false,
      perform: vi.fn(),
    };
    const hidden: StudioCommand = { ...blocked, id: "hidden", enabled: () => true, offered: () => false };
    expect(shortcutRows(state(), [blocked, hidden])).toEqual([]);
  });

  it("performs through the port: toggles flip the state they read, the hub only opens", () => {
    const target = port();
    const byId = (id: string) => STUDIO_COMMANDS.find((command) => command.id === id)!;
    byId("toggleIngest").perform(state({ ingestOpen: true }), target);
    byId("openIngest").perform(state({ ingestOpen: true }), target);
    byId("openProjectHub").perform(state(), target);
    byId("toggleShortcuts").perform(state(), target);
    byId("switchToDemoView").perform(state({ demoView: true }), target);
    expect(target.calls).toEqual([
      ["view", { ingestOpen: false }],
      ["view", { ingestOpen: true }],
      ["hub", true],
      ["view", { shortcutsOpen: true }],
      ["demo"],
    ]);
  });

  it("exports the target claim, else the first goal of the snapshot", () => {
    const target = port();
    const byId = (id: string) => STUDIO_COMMANDS.find((command) => command.id === id)!;
    const snapshot = state({ snapshot: true });
    const firstGoal = snapshot.data.currentSnapshot!.graph.nodes.find((n) => n.kind === "goal")!.id;
    byId("exportAudit").perform(snapshot, target);
    byId("exportAudit").perform(state({ snapshot: true, claim: "G-X" }), target);
    byId("scanGaps").perform(snapshot, target);
    byId("toggleTimeMachine").perform(snapshot, target);
    byId("showCompliance").perform(snapshot, target);
    expect(target.calls).toEqual([
      ["export", firstGoal],
      ["export", "G-X"],
      ["scan"],
      ["view", { diffMode: true }],
      ["view", { viewMode: "matrix" }],
    ]);
  });

  it("gives every command a distinct id", () => {
    const ids = STUDIO_COMMANDS.map((command) => command.id);
    expect(new Set(ids).size).toBe(ids.length);
  });
});
