// The audit chain section: ask the engine to verify the node's chain, show its verdict, and
// save the node's audit manifest.
import { useState } from "react";
import { ShieldAlert, ShieldCheck } from "lucide-react";
import { useI18n } from "../../i18n";
import type { LedgerVerification } from "../../engine/records/signoff";
import type { ToastType } from "../toasts/toastList";
import type { InspectorPort } from "./inspectorPort";
import { manifestFileName, verificationView } from "./signoffView";

export interface AuditChainSectionProps {
  port: InspectorPort;
  projectId: string | null;
  nodeId: string;
  onToast: (type: ToastType, message: string, title?: string) => void;
}

export function AuditChainSection(props: AuditChainSectionProps) {
  const { t } = useI18n();
  const [verifying, setVerifying] = useState(false);
  const [result, setResult] = useState<LedgerVerification | null>(null);
  const [downloading, setDownloading] = useState(false);
  const { port, projectId, nodeId } = props;

  const verify = async () => {
    if (!projectId) return;
    setResult(null);
    setVerifying(true);
    try {
      setResult(await port.verifyAuditIntegrity(projectId, nodeId));
    } catch (error) {
      props.onToast("error", port.formatApiError(error), t("inspector.integrityError"));
    } finally {
      setVerifying(false);
    }
  };

  const download = async () => {
    if (!projectId) return;
    setDownloading(true);
    try {
      const manifest = await port.getNodeAuditManifest(projectId, nodeId);
      const text = JSON.stringify(manifest, null, 2);
      port.saveDownload(
        new TextEncoder().encode(text),
        manifestFileName(nodeId, port.now()),
        "application/json",
      );
    } catch (error) {
      props.onToast("error", port.formatApiError(error), t("inspector.manifestError"));
    } finally {
      setDownloading(false);
    }
  };

  const view = result === null ? null : verificationView(result);
  return (
    <section className="inspector-section" data-testid="audit-integrity-section">
      <h3 className="inspector-section__title">{t("inspector.auditChain")}</h3>
      <div className="audit-chain__buttons">
        <button
          type="button"
          disabled={verifying}
          data-testid="btn-verify-integrity"
          onClick={() => void verify()}
        >
          {verifying ? t("inspector.verifying") : t("inspector.verifyIntegrity")}
        </button>
        <button
          type="button"
          disabled={downloading}
          data-testid="btn-download-manifest"
          onClick={() => void download()}
        >
          {downloading ? t("inspector.downloading") : t("inspector.downloadManifest")}
        </button>
      </div>
      {view !== null && (
        <div
          className={`audit-chain__result ${view.valid ? "is-valid" : "is-tampered"}`}
          data-testid="verification-result"
        >
          <div className="audit-chain__verdict">
            {view.valid ? <ShieldCheck size={14} aria-hidden /> : <ShieldAlert size={14} aria-hidden />}
            {view.valid ? t("inspector.integrityVerified") : t("inspector.tamperingDetected")}
          </div>
          <div>
            {t("inspector.recordCount", { count: view.count })} · {view.time}
          </div>
          {view.rootPrefix !== null && (
            <div className="gsn-mono">
              {t("inspector.rootDigest")} {view.rootPrefix}
            </div>
          )}
          {view.errorMessage !== null && <div>{view.errorMessage}</div>}
          {view.tamperedId !== null && <div>{t("inspector.affectedRecord", { id: view.tamperedId })}</div>}
          <p className="audit-chain__scope">{t("inspector.integrityScope")}</p>
        </div>
      )}
    </section>
  );
}
