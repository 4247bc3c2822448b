// Binds the command registry to the shell: one key listener on the window, and `run` for the
// buttons. Both read the latest state through a ref, so the listener is installed once.
import { useCallback, useEffect, useRef } from "react";
import type { CommandPort, CommandState, StudioCommand } from "./command";
import { canRun, commandById, commandForKey, STUDIO_COMMANDS } from "./registry";

export function useStudioCommands(state: CommandState, port: CommandPort, commands: readonly StudioCommand[] = STUDIO_COMMANDS) {
  const latest = useRef({ state, port, commands });
  latest.current = { state, port, commands };

  const run = useCallback((id: string) => {
    const { state: now, port: target, commands: all } = latest.current;
    const command = commandById(id, all);
    if (command !== undefined && canRun(command, now)) command.perform(now, target);
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const { state: now, port: target, commands: all } = latest.current;
      const command = commandForKey(event, all);
      if (command === null || !canRun(command, now)) return;
      event.preventDefault();
      command.perform(now, target);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  return run;
}
