// What the argument declares about the node's status; not a proof of anything.
import { useI18n } from "../../i18n";
import { declaredStatusView } from "./nodeFacts";

export function DeclaredStatusRow(props: {
  status: string;
  hasGap: boolean;
  gapReason?: string;
  isTargetClaim: boolean;
}) {
  const { t } = useI18n();
  const view = declaredStatusView(props.status, props.hasGap);
  return (
    <section className="inspector-section" data-testid="inspector-declared-status">
      <h3 className="inspector-section__title">{t("inspector.declaredStatusGuide")}</h3>
      <div className="declared-status">
        <span className={`declared-status__label tone--${view.tone}`}>{t(view.labelKey)}</span>
        {props.isTargetClaim && <span className="declared-status__target">{t("inspector.targetClaim")}</span>}
      </div>
      {props.gapReason && <p className="declared-status__gap tone--amber">{props.gapReason}</p>}
    </section>
  );
}
