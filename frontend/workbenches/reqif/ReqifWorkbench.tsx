// The requirements ingest workbench: a modal that stays mounted while closed, so its tab,
// filters and pasted text survive until the next opening.
import { X } from "lucide-react";
import { useMemo } from "react";
import {
  getCsvSample,
  getIngestJobStatus,
  getReqIFSample,
  parseCsvContent,
  parseReqIFXml,
  uploadReqIFStream,
} from "../../engine";
import { useI18n } from "../../i18n";
import type { GsnEdge, GsnNode } from "../../model";
import { CustomTab } from "./CustomTab";
import { ReviewTab } from "./ReviewTab";
import { countItems, type GraphNodeSummary } from "./reviewLogic";
import { useReqifWorkbench, type ReqifEngine, type WorkbenchEnvironment } from "./useReqifWorkbench";
import "./reqif.css";

const ENGINE: ReqifEngine = {
  getReqIFSample,
  getCsvSample,
  parseReqIFXml,
  parseCsvContent,
  uploadReqIFStream: (file) => uploadReqIFStream(file),
  getIngestJobStatus: (jobId) => getIngestJobStatus(jobId),
};

export interface ReqifWorkbenchProps {
  open: boolean;
  onClose(): void;
  onCommit(nodes: GsnNode[], edges: GsnEdge[]): Promise<void>;
  graphNodes: readonly GraphNodeSummary[];
  /** Tests replace the engine, the alert and the clock. */
  environment?: Partial<WorkbenchEnvironment>;
}

export function ReqifWorkbench(props: ReqifWorkbenchProps) {
  const { t } = useI18n();
  const env = useMemo<WorkbenchEnvironment>(
    () => ({
      engine: ENGINE,
      t,
      alert: (message) => window.alert(message),
      wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
      console,
      ...props.environment,
    }),
    [t, props.environment],
  );
  const model = useReqifWorkbench(props.open, env, props.onCommit, props.onClose);
  if (!props.open) return null;
  const counts = countItems(model.items);
  const tabClass = (on: boolean) => (on ? "reqif-tab reqif-tab--on" : "reqif-tab");
  return (
    <div className="modal-backdrop">
      <section
        className="reqif-workbench"
        role="dialog"
        aria-label={t("reqif.title")}
        data-testid="reqif-workbench"
      >
        <header className="reqif-workbench__header">
          <div>
            <h2>
              {t("reqif.title")} <span className="badge">{t("reqif.fallbackBadge")}</span>
            </h2>
            <p className="reqif-card__meta">{t("reqif.description")}</p>
          </div>
          <button
            type="button"
            className="icon-btn"
            aria-label={t("common.close")}
            data-testid="reqif-close"
            onClick={props.onClose}
          >
            <X size={16} />
          </button>
        </header>
        <nav className="reqif-tabs">
          <button
            type="button"
            className={tabClass(model.tab === "review")}
            data-testid="reqif-review-tab"
            onClick={() => model.setTab("review")}
          >
            {t("reqif.reviewTab", { count: counts.total })}
          </button>
          <button
            type="button"
            className={tabClass(model.tab === "customInput")}
            data-testid="reqif-custom-tab"
            onClick={() => model.setTab("customInput")}
          >
            {t("reqif.customImportTab")}
          </button>
        </nav>
        <div className="reqif-workbench__body">
          {model.tab === "review" ? (
            <ReviewTab model={model} graphNodes={props.graphNodes} t={t} />
          ) : (
            <CustomTab model={model} t={t} />
          )}
        </div>
        <footer className="reqif-workbench__footer">
          <p>
            {t("reqif.approvedNodes")}{" "}
            <strong data-testid="reqif-approved-count">
              {counts.approved} / {counts.total}
            </strong>
            <br />
            <span className="reqif-card__meta">{t("reqif.approvedOnlyGuide")}</span>
          </p>
          <div className="reqif-row">
            <button type="button" className="studio-btn studio-btn--ghost" onClick={props.onClose}>
              {t("common.cancel")}
            </button>
            <button
              type="button"
              className="studio-btn studio-btn--primary"
              data-testid="reqif-commit"
              disabled={counts.approved === 0 || model.committing}
              onClick={() => void model.commit()}
            >
              {model.committing
                ? t("reqif.addingToCanvas")
                : t("reqif.commitApproved", { count: counts.approved })}
            </button>
          </div>
        </footer>
      </section>
    </div>
  );
}
