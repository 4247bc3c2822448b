// The checked candidates of one synthesis result as badges.
import type { EnvelopeResult } from "../../engine/records/formal";
import { useI18n } from "../../i18n";
import { signedResidual } from "../scenario/breachText";

const present = (x: unknown): x is number => typeof x === "number" && Number.isFinite(x);

export function CandidateBadges(props: { result: EnvelopeResult }) {
  const { t } = useI18n();
  const r = props.result;
  const p = r.synthesized_parameters;
  return (
    <div className="synthesis-panel__candidates" data-testid="synthesis-candidates">
      <div className="synthesis-panel__candidates-head">
        <strong>{t("z3.candidates")}</strong>
        <span className="gsn-mono">
          {t("z3.solver")}: {r.solver_time_ms} ms · {t("z3.checkerDigest")}: {String(r.proof_hash ?? "").slice(0, 16)}...
        </span>
      </div>
      <div className="synthesis-panel__badges">
        <span className={`badge ${r.current_check?.status === "accepted" ? "badge--ok" : "badge--alert"}`} data-testid="badge-current-residual">
          {t("z3.currentResidual")}: {signedResidual(r.current_margin)} m
        </span>
        {present(p?.v_safe_max_kph) && (
          <span className="badge badge--ok" data-testid="badge-v-max">
            {t("z3.synthesized")}: v_max ≤ {p.v_safe_max_kph.toFixed(1)} km/h
          </span>
        )}
        {present(p?.t_latency_max_ms) && (
          <span className="badge badge--latency" data-testid="badge-t-filter">
            {t("z3.synthesized")}: t_filter ≤ {p.t_latency_max_ms.toFixed(1)} ms
          </span>
        )}
        {present(p?.a_required_ms2) && (
          <span className="badge" data-testid="badge-a-req">
            a_req: {p.a_required_ms2.toFixed(2)} m/s² ({t("z3.adhesionLimit")}: {fixed2(r.effective_decel_ms2)} m/s²)
          </span>
        )}
        {p?.remediable === false && <span className="badge badge--alert">UNREPAIRABLE_VIOLATION</span>}
      </div>
      {typeof p?.remediation_strategy === "string" && p.remediation_strategy !== "" && (
        <p className="synthesis-panel__guidance">
          {t("z3.scopedGuidance")}: {p.remediation_strategy}
        </p>
      )}
    </div>
  );
}

function fixed2(x: number | undefined): string {
  return present(x) ? x.toFixed(2) : "—";
}
