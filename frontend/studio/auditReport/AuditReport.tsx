// The printable audit report: the snapshot's claims and evidence with their declared tolerances
// and statuses, framed by the fixed statements that it certifies nothing. It is drawn straight
// into the page body so that printing can leave the studio out.
import { createPortal } from "react-dom";
import { Printer, X } from "lucide-react";
import type { ProjectDocument } from "../../engine";
import { useI18n } from "../../i18n";
import type { GsnGraph } from "../../model";
import { DEFAULT_STOPPING_MARGIN_M, marginText, reportRows, statusTone } from "./reportRows";
import "./auditReport.css";

export function AuditReport(props: {
  open: boolean;
  project: ProjectDocument | null;
  graph: GsnGraph | null;
  repairOverlayActive: boolean;
  stoppingMarginM?: number;
  onClose: () => void;
}) {
  const { t } = useI18n();
  const { graph } = props;
  if (!props.open || graph === null) return null;
  const record = props.project?.project;
  const margin = props.stoppingMarginM ?? DEFAULT_STOPPING_MARGIN_M;
  const facts: Array<[string, string]> = [
    [t("audit.projectTitle"), record?.title ?? t("audit.defaultProject")],
    [
      t("audit.sectorModeledLevel"),
      `${record?.sector ?? t("audit.automotive")} · ${t("audit.modeledAsilLabel")}`.toUpperCase(),
    ],
    [t("audit.snapshotRevision"), `R${graph.revision} (${graph.nodes.length} ${t("audit.nodes")})`],
    [t("audit.stoppingMargin"), `${marginText(margin)} m (${t("audit.displayInput")})`],
  ];
  return createPortal(
    <div className="audit-report-root" data-testid="audit-report">
      <div
        className="audit-report-frame"
        role="dialog"
        aria-modal="true"
        aria-label={t("audit.documentTitle")}
      >
        <div className="audit-toolbar">
          <span>{t("audit.toolbarTitle")}</span>
          <div className="studio-header__spacer" />
          <button
            type="button"
            className="tool-btn tool-btn--primary"
            onClick={() => window.print()}
            data-testid="audit-print-btn"
          >
            <Printer size={14} aria-hidden />
            {t("audit.print")}
          </button>
          <button
            type="button"
            className="icon-btn"
            title={t("audit.close")}
            aria-label={t("audit.close")}
            onClick={props.onClose}
            data-testid="audit-close-btn"
          >
            <X size={16} aria-hidden />
          </button>
        </div>
        <article className="audit-document">
          <header className="audit-document__head">
            <div>
              <h1>{t("audit.documentTitle")}</h1>
              <p>{t("audit.subtitle")}</p>
            </div>
            <div className="audit-stamp">
              <strong>{t("audit.notCertified")}</strong>
              <span>{t("audit.syntheticDisplay")}</span>
            </div>
          </header>
          <dl className="audit-facts">
            {facts.map(([label, value]) => (
              <div key={label}>
                <dt>{label}</dt>
                <dd data-testid={`audit-fact-${label}`}>{value}</dd>
              </div>
            ))}
          </dl>
          <section>
            <h2>{t("audit.scopeHeading")}</h2>
            <p>
              {t("audit.scopeDescription", { project: record?.title ?? t("audit.targetSystem") })}
              {props.repairOverlayActive && <strong> {t("audit.overlay")}</strong>}
            </p>
          </section>
          <section>
            <h2>{t("audit.claimsHeading")}</h2>
            <table className="audit-claims" data-testid="audit-claims-table">
              <thead>
                <tr>
                  <th>ID</th>
                  <th>{t("audit.kind")}</th>
                  <th>{t("audit.statement")}</th>
                  <th>{t("audit.tolerance")}</th>
                  <th>{t("audit.status")}</th>
                </tr>
              </thead>
              <tbody>
                {reportRows(graph).map((row) => (
                  <tr key={row.id} data-testid={`audit-row-${row.id}`}>
                    <td className="gsn-mono">{row.id}</td>
                    <td>{t(row.kindKey)}</td>
                    <td>{row.statement}</td>
                    <td className="gsn-mono">{row.tolerance}</td>
                    <td className={`audit-status audit-status--${statusTone(row.status)}`}>
                      {row.status ?? t("node.unknown")}
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </section>
          <footer className="audit-document__foot">
            <div>
              <h3>{t("audit.attachedChecker")}</h3>
              <p className="audit-warning">{t("audit.noChecker")}</p>
            </div>
            <div>
              <h3>{t("audit.signoff")}</h3>
              <p>{t("audit.noSignature")}</p>
              <p>{t("audit.exportFixture")}</p>
            </div>
          </footer>
        </article>
      </div>
    </div>,
    document.body,
  );
}
