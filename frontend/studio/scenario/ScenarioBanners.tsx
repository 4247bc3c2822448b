// Header indicators and banners of the scenario state: the checked-overlay badge, the breach
// banner and the Autoware fault banner. Texts and conditions come from plain functions.
import { AlertTriangle, ShieldCheck } from "lucide-react";
import { useI18n } from "../../i18n";
import { breachBannerText, signedResidual } from "./breachText";
import type { AutowareFault, FaultScenario } from "./scenarioState";
import type { Kinematics } from "./stoppingMargin";

export function CheckedOverlayBadge(props: { state: FaultScenario }) {
  const { t } = useI18n();
  return (
    <span className="overlay-badge" data-testid="safety-cage-header-badge">
      <ShieldCheck size={14} aria-hidden />
      {t("studio.checkedOverlay")}
      <span className="overlay-badge__residual gsn-mono">
        {t("studio.fixtureResidual", { value: signedResidual(props.state.synthesisResult?.current_margin) })}
      </span>
    </span>
  );
}

export function BreachBanner(props: { state: FaultScenario; kinematics: Kinematics; onEditParameters: () => void; onSynthesize: () => void }) {
  const { t } = useI18n();
  return (
    <div className="scenario-banner scenario-banner--breach" role="alert" data-testid="safety-invariant-banner">
      <AlertTriangle size={16} aria-hidden />
      <div className="scenario-banner__text">
        <strong>{breachBannerText(props.state.faultParams, props.kinematics, t)}</strong>
        <span>{t("studio.bannerScope")}</span>
      </div>
      <button type="button" className="tool-btn" onClick={props.onEditParameters}>
        {t("studio.editParameters")}
      </button>
      <button type="button" className="tool-btn tool-btn--primary" data-testid="banner-synthesize-cegis-btn" onClick={props.onSynthesize}>
        {t("studio.synthesizeRepair")}
      </button>
    </div>
  );
}

export function AutowareFaultBanner(props: { fault: AutowareFault; onSynthesize: () => void }) {
  const { t } = useI18n();
  return (
    <div className="scenario-banner scenario-banner--breach" role="alert" data-testid="autoware-fault-banner">
      <AlertTriangle size={16} aria-hidden />
      <div className="scenario-banner__text">
        <strong>
          {t("studio.autowareBanner")} {props.fault.reason}
        </strong>
        <span>{t("studio.autowareBannerDetail")}</span>
      </div>
      <button type="button" className="tool-btn tool-btn--primary" onClick={props.onSynthesize}>
        {t("studio.runBoundedZ3")}
      </button>
    </div>
  );
}
