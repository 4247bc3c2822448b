// Footer buttons: a goal can become the target claim; a solution can start the evidence-fault
// simulation (not for the viewer).
import { useI18n } from "../../i18n";
import type { GsnNode } from "../../model";

export function InspectorFooter(props: {
  node: GsnNode;
  isTargetClaim: boolean;
  readOnly: boolean;
  onSetTargetClaim: (id: string) => void;
  onSimulateEvidence: (id: string) => void;
}) {
  const { t } = useI18n();
  const { node } = props;
  if (node.kind === "goal") {
    return (
      <footer className="inspector-footer">
        <button
          type="button"
          className={props.isTargetClaim ? "is-active" : ""}
          data-testid="btn-set-target-claim"
          onClick={() => props.onSetTargetClaim(node.id)}
        >
          {props.isTargetClaim ? t("inspector.activeTarget") : t("inspector.setTarget")}
        </button>
      </footer>
    );
  }
  if (node.kind === "solution") {
    return (
      <footer className="inspector-footer">
        <button
          type="button"
          disabled={props.readOnly}
          data-testid="btn-simulate-evidence"
          onClick={() => props.onSimulateEvidence(node.id)}
        >
          {props.readOnly ? t("inspector.simulationDisabled") : t("inspector.simulateEvidence")}
        </button>
      </footer>
    );
  }
  return null;
}
