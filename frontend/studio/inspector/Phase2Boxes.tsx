// On the phase-2 reference graph: the proof-receipt box of the two proof nodes and the sampled
// trace line of every solution.
import { STUDIO_I18N, useI18n } from "../../i18n";
import type { Phase2Telemetry } from "../../engine/phase2/telemetry";
import type { GsnNode } from "../../model";
import { leanTheoremOf } from "./nodeFacts";

export function Phase2Boxes(props: { node: GsnNode; telemetry: Phase2Telemetry | null }) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].inspector;
  const theorem = leanTheoremOf(props.node.id);
  return (
    <>
      {theorem !== null && (
        <section className="inspector-section phase2-box" data-testid="phase2-lean-inspector">
          <div>{texts.no_receipt}</div>
          <div>
            {texts.expected_theorem}: <span className="gsn-mono">{theorem}</span>
          </div>
          <div>{texts.expected_kernel}: Lean 4.8.0 --trust=0</div>
          <div>{texts.allowed_axioms}: propext, Classical.choice, Quot.sound</div>
          <div className="gsn-mono" data-testid="phase2-proof-hash">
            proof_hash: — ({texts.no_hash})
          </div>
          <div>{texts.theorem_only}</div>
        </section>
      )}
      {props.node.kind === "solution" && (
        <section className="inspector-section phase2-box" data-testid="phase2-inspector-trace">
          {props.telemetry
            ? `${props.telemetry.frames.length} ${STUDIO_I18N[locale].oscilloscope.samples} · ${props.telemetry.scope} · trusted=false`
            : texts.no_trace}
        </section>
      )}
    </>
  );
}
