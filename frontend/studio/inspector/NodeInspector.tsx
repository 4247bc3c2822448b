// The node inspector: what the argument declares about the selected node, its review sign-off
// against the engine's policy, its audit trail and chain check, and its footer actions.
import type { ReactNode } from "react";
import { X } from "lucide-react";
import { useI18n } from "../../i18n";
import type { Phase2Telemetry } from "../../engine/phase2/telemetry";
import type { SnapshotRecord } from "../../engine";
import type { GsnNode } from "../../model";
import { KindIcon } from "../canvas/cardGlyphs";
import { cardKind } from "../canvas/cardRules";
import type { ToastType } from "../toasts/toastList";
import { AuditChainSection } from "./AuditChainSection";
import { DeclaredStatusRow } from "./DeclaredStatusRow";
import { InspectorFooter } from "./InspectorFooter";
import { ENGINE_INSPECTOR_PORT, type InspectorPort } from "./inspectorPort";
import { SourcesBlock, StatementBlock, UncertaintyBlock } from "./NodeFacts";
import { Phase2Boxes } from "./Phase2Boxes";
import { SignoffSection } from "./SignoffSection";
import { useNodeSignoff } from "./useNodeSignoff";
import "./inspector.css";

export interface NodeInspectorProps {
  node: GsnNode | null;
  /** The scenario-aware status of the node. */
  status: string;
  hasGap: boolean;
  gapReason?: string;
  isTargetClaim: boolean;
  projectId: string | null;
  temporalSnapshot: SnapshotRecord | null;
  phase2Graph: boolean;
  phase2Telemetry: Phase2Telemetry | null;
  draftGeneration: number;
  currentRole: string;
  currentUserId: string;
  onClose: () => void;
  onSetTargetClaim: (id: string) => void;
  onSimulateEvidence: (id: string) => void;
  onToast: (type: ToastType, message: string, title?: string) => void;
  /** Evidence views that live beside the inspector (temporal jobs, sensor latency). */
  evidenceViews?: (node: GsnNode, editable: boolean) => ReactNode;
  port?: InspectorPort;
}

export function NodeInspector(props: NodeInspectorProps) {
  const { t } = useI18n();
  const port = props.port ?? ENGINE_INSPECTOR_PORT;
  const { node } = props;
  const signoff = useNodeSignoff(
    port,
    props.projectId,
    node?.id ?? null,
    props.currentUserId,
    props.currentRole,
  );
  if (node === null) return null;
  const kind = cardKind(node.kind);
  const history = signoff.record?.audit_history ?? [];
  const readOnly = props.currentRole === "viewer";
  return (
    <div className="node-inspector" data-testid="studio-node-inspector">
      <header className="node-inspector__header">
        <KindIcon glyph={kind.glyph} size={14} />
        <div className="node-inspector__heading">
          <div className="node-inspector__kind">
            {t(kind.labelKey)} · {t("inspector.title")}
          </div>
          <div className="gsn-mono node-inspector__id" data-testid="inspector-node-id">
            {node.id}
          </div>
        </div>
        <button
          type="button"
          className="icon-btn"
          aria-label={t("common.close")}
          title={t("common.close")}
          data-testid="inspector-close"
          onClick={props.onClose}
        >
          <X size={14} aria-hidden />
        </button>
      </header>
      <DeclaredStatusRow
        status={props.status}
        hasGap={props.hasGap}
        gapReason={props.gapReason}
        isTargetClaim={props.isTargetClaim}
      />
      <SignoffSection
        port={port}
        projectId={props.projectId}
        nodeId={node.id}
        currentUserId={props.currentUserId}
        record={signoff.record}
        loading={signoff.loading}
        onRecord={signoff.replace}
        onToast={props.onToast}
      />
      {history.length > 0 && (
        <AuditChainSection port={port} projectId={props.projectId} nodeId={node.id} onToast={props.onToast} />
      )}
      <StatementBlock node={node} />
      {props.phase2Graph ? (
        <Phase2Boxes node={node} telemetry={props.phase2Telemetry} />
      ) : (
        node.kind === "solution" &&
        props.projectId !== null &&
        props.temporalSnapshot !== null &&
        props.evidenceViews?.(node, !readOnly)
      )}
      <UncertaintyBlock node={node} />
      <SourcesBlock node={node} />
      <InspectorFooter
        node={node}
        isTargetClaim={props.isTargetClaim}
        readOnly={readOnly}
        onSetTargetClaim={props.onSetTargetClaim}
        onSimulateEvidence={props.onSimulateEvidence}
      />
    </div>
  );
}
