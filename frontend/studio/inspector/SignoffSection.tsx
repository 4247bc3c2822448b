// The sign-off section: status, who edited and approved, the separation-of-duties warning,
// the actions the engine allows, the rationale form and the audit trail.
import { useState } from "react";
import { useI18n } from "../../i18n";
import type { SignoffRecord } from "../../engine/records/signoff";
import type { ToastType } from "../toasts/toastList";
import { AuditTrail } from "./AuditTrail";
import type { InspectorPort } from "./inspectorPort";
import { SignoffBadgeView } from "./SignoffBadgeView";
import { actionButtons, rationaleToSend, showsSeparationWarning, signoffBadge } from "./signoffView";

export interface SignoffSectionProps {
  port: InspectorPort;
  projectId: string | null;
  nodeId: string;
  currentUserId: string;
  record: SignoffRecord | null;
  loading: boolean;
  onRecord: (record: SignoffRecord) => void;
  onToast: (type: ToastType, message: string, title?: string) => void;
}

export function SignoffSection(props: SignoffSectionProps) {
  const { t } = useI18n();
  const [pending, setPending] = useState<string | null>(null);
  const [rationale, setRationale] = useState("");
  const [saving, setSaving] = useState(false);
  const [historyOpen, setHistoryOpen] = useState(false);
  const { record } = props;
  const policy = record?.policy;
  const badge = signoffBadge(record);

  const save = async () => {
    if (pending === null || !props.projectId || record === null) return;
    setSaving(true);
    try {
      const next = await props.port.submitNodeSignoff(
        props.projectId,
        props.nodeId,
        pending,
        record.authorization_context,
        record.policy.policy_generation,
        rationaleToSend(rationale),
      );
      props.onRecord(next);
      setPending(null);
      setRationale("");
      props.onToast(
        "success",
        t("inspector.signoffUpdated", { status: next.policy.current_signoff_status }),
        t("inspector.signoffSaved"),
      );
    } catch (error) {
      props.onToast("error", props.port.formatApiError(error), t("inspector.actionRejected"));
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="inspector-section" data-testid="node-signoff-section">
      <h3 className="inspector-section__title">
        {t("inspector.signoffStatus")}
        {props.loading && <span className="inspector-loading">{t("common.loading")}</span>}
      </h3>
      <div className="signoff-state">
        <span>{t("inspector.signoffState")}</span>
        <SignoffBadgeView badge={badge} label={t(badge.labelKey)} />
      </div>
      {policy?.last_editor_user_id && (
        <div className="signoff-who" data-testid="signoff-last-editor">
          {t("inspector.lastEditor")} <span className="gsn-mono">{policy.last_editor_user_id}</span>
        </div>
      )}
      {policy?.last_signoff_user_id && (
        <div className="signoff-who" data-testid="signoff-last-approver">
          {t("inspector.lastApprover")} <span className="gsn-mono">{policy.last_signoff_user_id}</span>
        </div>
      )}
      {showsSeparationWarning(record, props.currentUserId) && (
        <div className="signoff-separation" role="note" data-testid="signoff-separation-warning">
          <strong>{t("inspector.separationTitle")}</strong> {t("inspector.separationWarning")}
        </div>
      )}
      <div className="signoff-actions">
        {actionButtons(record, pending).map((button) => (
          <button
            key={button.action}
            type="button"
            className={`signoff-action signoff-action--${button.action.toLowerCase()}`}
            title={t(button.titleKey)}
            data-testid={button.testId}
            onClick={() => setPending(button.action)}
          >
            {t(button.labelKey)}
          </button>
        ))}
      </div>
      {pending !== null && (
        <form
          className="signoff-form"
          data-testid="signoff-rationale-form"
          onSubmit={(event) => {
            event.preventDefault();
            void save();
          }}
        >
          <label htmlFor="signoff-rationale">{t("inspector.actionRationale", { action: pending })}</label>
          <textarea
            id="signoff-rationale"
            rows={2}
            value={rationale}
            placeholder={t("inspector.rationalePlaceholder")}
            data-testid="signoff-rationale"
            onChange={(event) => setRationale(event.target.value)}
          />
          <div className="signoff-form__buttons">
            <button
              type="button"
              disabled={saving}
              data-testid="btn-cancel-signoff"
              onClick={() => setPending(null)}
            >
              {t("common.cancel")}
            </button>
            <button
              type="submit"
              className="signoff-form__save"
              disabled={saving}
              data-testid="btn-save-signoff"
            >
              {saving ? t("inspector.saving") : t("inspector.saveAndSign")}
            </button>
          </div>
        </form>
      )}
      <AuditTrail
        entries={record?.audit_history ?? []}
        expanded={historyOpen}
        onToggle={() => setHistoryOpen((open) => !open)}
      />
    </section>
  );
}
