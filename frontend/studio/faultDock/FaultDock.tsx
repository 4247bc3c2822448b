// The fault-injection dock: three fault sliders, the modelled stopping margin, the guard panel
// and the entry to the bounded repair check. All numbers come from the scenario state.
import type { ReactNode } from "react";
import { Flame, Minimize2, RotateCcw, SlidersHorizontal, Wand2 } from "lucide-react";
import { useI18n } from "../../i18n";
import type { SynthesizedParams } from "../scenario/scenarioState";
import type { FaultParams, Kinematics } from "../scenario/stoppingMargin";
import { SliderCard } from "./SliderCard";
import { distancesText, dockTone, DOCK_SLIDERS, envelopeValue, marginText } from "./dockFormat";

export interface FaultDockProps {
  isOpen: boolean;
  onToggleOpen: () => void;
  params: FaultParams;
  onChangeParams: (patch: Partial<FaultParams>) => void;
  onResetParams: () => void;
  kinematics: Kinematics;
  isRepaired: boolean;
  isOpenPilotActive: boolean;
  onLoadOpenPilotTemplate: () => void;
  onOpenFormalTerminal: () => void;
  synthesizedParams: SynthesizedParams | null;
  /** The guard panel, drawn under the stopping-margin card. */
  guardPanel?: ReactNode;
}

export function FaultDock(props: FaultDockProps) {
  const { t } = useI18n();
  const { kinematics: k, isRepaired } = props;
  const tone = dockTone(k.isBreached, isRepaired);

  if (!props.isOpen) {
    return (
      <button
        type="button"
        className="tool-btn fault-dock-toggle"
        data-testid="fault-dock-toggle-btn"
        data-tone={tone}
        aria-expanded={false}
        aria-controls="fault-injection-dock"
        onClick={props.onToggleOpen}
      >
        {tone === "alert" ? <Flame size={14} aria-hidden /> : <SlidersHorizontal size={14} aria-hidden />}
        {t("dock.open")}
      </button>
    );
  }

  const speed = envelopeValue(props.synthesizedParams?.v_safe_max_kph, "km/h");
  const latency = envelopeValue(props.synthesizedParams?.t_latency_max_ms, "ms");
  return (
    <aside
      id="fault-injection-dock"
      className="fault-dock"
      data-testid="fault-injection-dock"
      aria-label={t("dock.parameters")}
    >
      <header className="fault-dock__header">
        <div>
          <h4>{t("dock.parameters")}</h4>
          <p className="fault-dock__subtitle">{t("dock.subtitle")}</p>
        </div>
        <button
          type="button"
          className="icon-btn"
          aria-label={t("dock.minimize")}
          title={t("dock.minimize")}
          onClick={props.onToggleOpen}
        >
          <Minimize2 size={14} aria-hidden />
        </button>
      </header>

      {!props.isOpenPilotActive && (
        <div className="fault-dock__notice">
          <span>{t("dock.openPilotTarget")}</span>
          <button type="button" className="tool-btn" onClick={props.onLoadOpenPilotTemplate}>
            {t("dock.loadTemplate")}
          </button>
        </div>
      )}

      {DOCK_SLIDERS.map((slider) => (
        <SliderCard
          key={slider.field}
          slider={slider}
          value={props.params[slider.field]}
          onChange={(value) => props.onChangeParams({ [slider.field]: value })}
        />
      ))}
      <p className="fault-dock__note">{t("dock.marginNote")}</p>

      <div
        className={`stopping-margin-card${k.isBreached ? " stopping-margin-card--breached" : ""}`}
        data-testid="stopping-margin-card"
      >
        <span>{t("dock.stoppingMargin")}</span>
        <strong className="gsn-mono">{marginText(k.stoppingMarginM)}</strong>
        <small>
          {t("dock.reactionDistance")} · {t("dock.brakingDistance")} · {t("dock.effectiveDecel")}:{" "}
          {distancesText(k)}
        </small>
      </div>

      {props.guardPanel}

      {isRepaired ? (
        <div className="fault-dock__status fault-dock__status--ok" role="status">
          <strong>{t("dock.checkedOverlay")}</strong>
          <span>{t("dock.repaired")} · trusted=false</span>
          <span className="badge" data-testid="badge-dock-v-max">
            {t("dock.checkedSpeed")}: {speed ?? t("dock.unavailable")}
          </span>
          <span className="badge" data-testid="badge-dock-t-filter">
            {t("dock.checkedLatency")}: {latency ?? t("dock.unavailable")}
          </span>
        </div>
      ) : k.isBreached ? (
        <div className="fault-dock__status fault-dock__status--alert" role="status">
          <strong>{t(k.isCollision ? "dock.collision" : "dock.breach")}</strong>
          <span>{t("dock.breachHint")}</span>
        </div>
      ) : (
        <div className="fault-dock__status" role="status">
          {t("dock.nominalHint")}
        </div>
      )}

      <footer className="fault-dock__footer">
        <button
          type="button"
          className="tool-btn"
          data-testid="reset-fault-params-btn"
          title={t("dock.resetTitle")}
          onClick={props.onResetParams}
        >
          <RotateCcw size={14} aria-hidden />
          {t("dock.reset")}
        </button>
        <button
          type="button"
          className="tool-btn tool-btn--primary"
          data-testid="synthesize-cegis-btn"
          disabled={!k.isBreached || isRepaired}
          onClick={props.onOpenFormalTerminal}
        >
          <Wand2 size={14} aria-hidden />
          {t(isRepaired ? "dock.checkedOverlay" : "dock.checkRepair")}
        </button>
      </footer>
    </aside>
  );
}
