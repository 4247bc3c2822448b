// Project info pop-up: snapshot revision, digest prefix and whether a project is loaded.
import { Info } from "lucide-react";
import type { ProjectDocument, SnapshotRecord } from "../../engine";
import { useI18n } from "../../i18n";
import { useDismissable } from "./useDismissable";

export function ProjectInfoButton(props: {
  project: ProjectDocument | null;
  snapshot: SnapshotRecord | null;
}) {
  const { t } = useI18n();
  const { open, setOpen, ref } = useDismissable<HTMLDivElement>();
  const digest = props.snapshot?.graph_digest;
  const revision = props.snapshot?.graph?.revision;
  return (
    <div className="popover-anchor" ref={ref}>
      <button
        type="button"
        className="icon-btn"
        aria-label={t("header.projectInfo")}
        title={t("header.projectInfo")}
        aria-expanded={open}
        data-testid="studio-project-info"
        onClick={() => setOpen(!open)}
      >
        <Info size={16} aria-hidden />
      </button>
      {open && (
        <div className="popover" role="dialog" aria-label={t("header.projectInfo")}>
          <dl className="info-list">
            <dt>{t("header.snapshot")}</dt>
            <dd className="gsn-mono">{revision !== undefined ? `R${revision}` : "—"}</dd>
            <dt>SHA-256</dt>
            <dd className="gsn-mono" title={digest}>
              {digest ? `${digest.slice(0, 12)}…` : "—"}
            </dd>
            <dt>{t("header.database")}</dt>
            <dd>{props.project !== null ? t("header.projectLoaded") : t("header.noProjectLoaded")}</dd>
          </dl>
        </div>
      )}
    </div>
  );
}
