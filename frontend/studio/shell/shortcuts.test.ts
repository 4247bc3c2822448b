import { describe, expect, it } from "vitest";
import { shortcutCommand } from "./shortcuts";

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

describe("studio shortcuts", () => {
  it.each([
    [key("d", { ctrlKey: true }), "toggleDiff"],
    [key("G", { ctrlKey: true }), "scanGaps"],
    [key("s", { metaKey: true }), "toggleFaultDock"],
    [key("e", { ctrlKey: true }), "auditExport"],
    [key("?"), "toggleShortcuts"],
    [key("F1"), "toggleShortcuts"],
    [key("k", { ctrlKey: true }), null],
    [key("g"), null],
    [key("g", { ctrlKey: true }, input), null],
    [key("?", {}, textarea), null],
    [key("F1", {}, select), null],
  ])("%j → %s", (event, command) => {
    expect(shortcutCommand(event)).toBe(command);
  });
});
