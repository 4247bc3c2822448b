// The phase-2 run as the shell drives it: runs through the page's phase-2 client, parameter
// changes, and the live frame subscription of the hosted playground. Sequencing is phase2Run's.
import type { Phase2Client, Phase2Params } from "../../engine";
import type { StudioPort } from "../shell/studioData";
import type { Phase2Subscribe } from "../traces/Phase2Oscilloscope";
import { phase2Frame, phase2ParamsChanged, phase2StreamEvent, runPhase2 } from "./phase2Run";

export function runPhase2Action(port: StudioPort, client: Phase2Client): Promise<void> {
  return runPhase2(
    () => port.get().phase2,
    (phase2) => port.update({ phase2 }),
    (projectId, params) => client.runSimulation(projectId, params),
    port.get().currentProject?.project.project_id ?? null,
  );
}

export function changePhase2Params(port: StudioPort, params: Phase2Params): void {
  port.update((data) => ({ phase2: phase2ParamsChanged(data.phase2, params) }));
}

/** Live frames go to the oscilloscope and set the live classification as they arrive. */
export function phase2Subscription(port: StudioPort, client: Phase2Client): Phase2Subscribe {
  return (onFrame) =>
    client.subscribeTelemetry(
      (frame) => {
        port.update((data) => ({ phase2: phase2Frame(data.phase2, frame) }));
        onFrame(frame);
      },
      (event) => port.update((data) => ({ phase2: phase2StreamEvent(data.phase2, event) })),
    );
}
