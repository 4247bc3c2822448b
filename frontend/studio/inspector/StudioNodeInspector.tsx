// The inspector as the shell mounts it: its inputs read from the studio's state.
import { useI18n } from "../../i18n";
import { PHASE2_GRAPH_ID } from "../canvas/nodePipeline";
import { inspectorStatus } from "../scenario/statusRules";
import type { StudioController } from "../shell/useStudioController";
import { SignalOscilloscope } from "../signalScope/SignalOscilloscope";
import { TemporalPanel } from "../temporal/TemporalPanel";
import { NodeInspector } from "./NodeInspector";

export function StudioNodeInspector(props: { studio: StudioController }) {
  const { t } = useI18n();
  const { studio } = props;
  const { data, actions } = studio;
  const graph = data.currentSnapshot?.graph ?? null;
  const node = graph?.nodes.find((n) => n.id === studio.selectedNodeId) ?? null;
  if (node === null) return null;
  const hasGap = data.gapNodeIds.has(node.id);
  const projectId = data.currentProject?.project.project_id ?? null;
  const snapshot = data.currentSnapshot;
  const status = inspectorStatus(node.id, graph, data.gapNodeIds, data.faults);
  const phase2Graph = graph?.graph_id === PHASE2_GRAPH_ID;
  return (
    <NodeInspector
      node={node}
      status={status}
      hasGap={hasGap}
      gapReason={hasGap ? t("studio.gapReason") : undefined}
      isTargetClaim={data.activeClaimId === node.id}
      projectId={projectId}
      temporalSnapshot={snapshot}
      phase2Graph={phase2Graph}
      phase2Telemetry={phase2Graph ? data.phase2.result : null}
      draftGeneration={data.faults.draftGeneration}
      currentRole={data.currentUser.role_id}
      currentUserId={data.currentUser.user_id}
      onClose={() => studio.setInspectorOpen(false)}
      onSetTargetClaim={actions.setTargetClaim}
      onSimulateEvidence={actions.simulateEvidence}
      onToast={studio.pushToast}
      evidenceViews={(solution, editable) =>
        projectId !== null &&
        snapshot !== null && (
          <>
            {/* A fresh panel per project and node: drafts and polling never carry over. */}
            <TemporalPanel
              key={JSON.stringify([projectId, solution.id])}
              projectId={projectId}
              snapshot={snapshot}
              node={solution}
              draftGeneration={data.faults.draftGeneration}
              editable={editable}
            />
            <SignalOscilloscope nodeId={solution.id} statement={solution.statement} status={status} />
          </>
        )
      }
    />
  );
}
