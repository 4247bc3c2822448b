// The UI's role rule for write controls: the viewer reads and exports but changes nothing. The
// engine decides for real; this only keeps the page from offering what it would refuse.
import type { Persona } from "./personas";

export function canWrite(persona: Pick<Persona, "role_id">): boolean {
  return persona.role_id !== "viewer";
}
