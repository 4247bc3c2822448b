// What the console's telemetry and controls panes hold on the two servo reference graphs; any
// other graph keeps the fault-injection dock (null here).
import type { ReactNode } from "react";
import { PHASE2_GRAPH_ID, SERVO_PREVIEW_GRAPH_ID } from "../canvas/nodePipeline";
import type { StudioController } from "../shell/useStudioController";
import { Phase2Oscilloscope } from "./Phase2Oscilloscope";
import { Phase2TraceDock } from "./Phase2TraceDock";
import { ServoParameterControls } from "./ServoParameterControls";
import { ServoSamplePlot } from "./ServoSamplePlot";

const NO_SAMPLES: never[] = [];

export function traceConsolePanes(
  studio: StudioController,
  graphId: string | undefined,
): { telemetry: ReactNode; controls: ReactNode } | null {
  const { data, actions } = studio;
  if (graphId === SERVO_PREVIEW_GRAPH_ID) {
    return {
      telemetry: <ServoSamplePlot samples={NO_SAMPLES} torqueMaxNm={data.servo.torqueMaxNm} />,
      controls: <ServoParameterControls params={data.servo} onChange={actions.changeServoParams} />,
    };
  }
  if (graphId !== PHASE2_GRAPH_ID) return null;
  const phase2 = data.phase2;
  return {
    telemetry: (
      <Phase2Oscilloscope
        telemetry={phase2.result}
        torqueMax={phase2.params.torqueMax}
        subscribe={studio.phase2Subscribe}
      />
    ),
    controls: (
      <Phase2TraceDock
        params={phase2.params}
        onChange={actions.changePhase2Params}
        onRun={actions.runPhase2}
        running={phase2.running}
        displayMode={studio.phase2Mode}
        error={phase2.error}
      />
    ),
  };
}
