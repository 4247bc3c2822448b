// Header, third row, shown while the tools toggle is on: the analysis utilities slot, the tool
// commands, the persona switcher and the trailing commands.
import type { Ref } from "react";
import { CommandButton } from "../commands/CommandButton";
import type { CommandState } from "../commands/command";
import { commandsAt } from "../commands/registry";
import { PersonaSwitcher } from "../persona/PersonaSwitcher";
import type { Persona } from "../persona/personas";

export interface ToolsRowProps {
  utilitiesRef: Ref<HTMLDivElement>;
  commandState: CommandState;
  onRun: (commandId: string) => void;
  onPersona: (persona: Persona) => void;
}

export function ToolsRow(props: ToolsRowProps) {
  const { commandState: state, onRun } = props;
  return (
    <div className="studio-header__row studio-header__row--tools" data-testid="studio-tools-row">
      <div className="tools-utilities" ref={props.utilitiesRef} />
      {commandsAt("tools", state).map((command) => (
        <CommandButton key={command.id} command={command} state={state} onRun={onRun} />
      ))}
      <PersonaSwitcher current={state.data.currentUser} onChange={props.onPersona} />
      {commandsAt("toolsEnd", state).map((command) => (
        <CommandButton key={command.id} command={command} state={state} onRun={onRun} />
      ))}
    </div>
  );
}
