// Matching key events against command chords, and the key caps the shortcuts sheet shows.
import type { KeyChord } from "./command";

export type KeyInput = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "target">;

/** Typing in a field never triggers a studio command. */
export function isFormField(target: EventTarget | null): boolean {
  const tag = (target as HTMLElement | null)?.tagName?.toLowerCase();
  return tag === "input" || tag === "textarea" || tag === "select";
}

export function chordMatches(chord: KeyChord, event: KeyInput): boolean {
  const mod = event.ctrlKey || event.metaKey;
  if ((chord.mod ?? false) !== mod) return false;
  return chord.key.length === 1 ? chord.key.toLowerCase() === event.key.toLowerCase() : chord.key === event.key;
}

export function chordCaps(chord: KeyChord): string[] {
  const key = chord.key.length === 1 ? chord.key.toUpperCase() : chord.key;
  return chord.mod === true ? ["Ctrl", key] : [key];
}
