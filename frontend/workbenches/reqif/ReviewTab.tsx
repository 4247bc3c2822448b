// The review tab: data sources, template and upload, stream progress, filters and the list.
import { Download, Upload } from "lucide-react";
import { useRef } from "react";
import { ItemCard } from "./ItemCard";
import { StreamProgressLine } from "./StreamProgressLine";
import { countItems, filterItems, parentOptions, type GraphNodeSummary } from "./reviewLogic";
import { downloadCsvTemplate } from "./templateDownload";
import type { ReqifWorkbenchModel } from "./useReqifWorkbench";

export const FILE_ACCEPT = ".csv,.tsv,.txt,.xml,.reqif";

export function FileUploadButton(props: {
  model: ReqifWorkbenchModel;
  label: string;
  title?: string;
  testId: string;
}) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <button
        type="button"
        className="studio-btn studio-btn--ghost"
        title={props.title}
        disabled={props.model.busy}
        onClick={() => input.current?.click()}
      >
        <Upload size={13} /> {props.label}
      </button>
      <input
        ref={input}
        type="file"
        hidden
        accept={FILE_ACCEPT}
        data-testid={props.testId}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) void props.model.uploadFile(file);
        }}
      />
    </>
  );
}

export function ReviewTab(props: {
  model: ReqifWorkbenchModel;
  graphNodes: readonly GraphNodeSummary[];
  t(key: string, params?: Record<string, string | number>): string;
}) {
  const { model, t } = props;
  const counts = countItems(model.items);
  const shown = filterItems(model.items, model.statusFilter, model.scoreFilter, model.search);
  const pressed = (on: boolean) => (on ? "studio-btn studio-btn--primary" : "studio-btn studio-btn--ghost");
  return (
    <div className="reqif-review">
      <div className="reqif-row">
        <span>{t("reqif.dataSource")}</span>
        <button
          type="button"
          data-testid="reqif-source-reqif"
          className={
            model.source === "reqif" ? "studio-btn reqif-source--blue" : "studio-btn studio-btn--ghost"
          }
          disabled={model.busy}
          onClick={() => void model.loadSource("reqif")}
        >
          {t("reqif.almSample")}
        </button>
        <button
          type="button"
          data-testid="reqif-source-csv"
          className={
            model.source === "supplier_csv"
              ? "studio-btn reqif-source--green"
              : "studio-btn studio-btn--ghost"
          }
          disabled={model.busy}
          onClick={() => void model.loadSource("supplier_csv")}
        >
          {t("reqif.supplierMatrix")}
        </button>
        <span className="reqif-row__spacer" />
        <button
          type="button"
          className="studio-btn studio-btn--ghost"
          title={t("reqif.downloadTemplateTitle")}
          onClick={() => downloadCsvTemplate()}
        >
          <Download size={13} /> {t("reqif.downloadTemplate")}
        </button>
        <FileUploadButton
          model={model}
          label={t("reqif.uploadFile")}
          title={t("reqif.uploadFileTitle")}
          testId="reqif-upload-input"
        />
      </div>
      {model.progress && <StreamProgressLine progress={model.progress} t={t} />}
      <div className="reqif-row">
        <input
          className="reqif-search"
          data-testid="reqif-search"
          placeholder={t("reqif.searchPlaceholder")}
          value={model.search}
          onChange={(event) => model.setSearch(event.target.value)}
        />
        <button
          type="button"
          className={pressed(model.statusFilter === "all")}
          onClick={() => model.setStatusFilter("all")}
        >
          {t("reqif.allCount", { count: counts.total })}
        </button>
        <button
          type="button"
          className={pressed(model.statusFilter === "pending")}
          onClick={() => model.setStatusFilter("pending")}
        >
          {t("reqif.pendingCount", { count: counts.total - counts.approved })}
        </button>
        <button
          type="button"
          className={pressed(model.statusFilter === "approved")}
          onClick={() => model.setStatusFilter("approved")}
        >
          {t("reqif.approvedCount", { count: counts.approved })}
        </button>
      </div>
      <div className="reqif-row">
        <button
          type="button"
          className={pressed(model.scoreFilter === "all")}
          onClick={() => model.setScoreFilter("all")}
        >
          {t("reqif.all")}
        </button>
        <button
          type="button"
          className={pressed(model.scoreFilter === "uncertain")}
          data-testid="reqif-score-uncertain"
          onClick={() => model.setScoreFilter("uncertain")}
        >
          {t("reqif.uncertainCount", { count: counts.uncertain })}
        </button>
        <button
          type="button"
          className={pressed(model.scoreFilter === "high")}
          data-testid="reqif-score-high"
          onClick={() => model.setScoreFilter("high")}
        >
          {t("reqif.highConfidenceCount", { count: counts.high })}
        </button>
        <span className="reqif-row__spacer" />
        <button
          type="button"
          className="studio-btn studio-btn--primary"
          data-testid="reqif-approve-high"
          title={t("reqif.approveHighTitle")}
          onClick={model.approveHigh}
        >
          {t("reqif.approveHigh")}
        </button>
        <button
          type="button"
          className="studio-btn studio-btn--ghost"
          data-testid="reqif-reset"
          onClick={model.reset}
        >
          {t("common.reset")}
        </button>
      </div>
      {shown.length === 0 ? (
        <p className="reqif-empty" data-testid="reqif-no-results">
          {t("reqif.noResults")}
        </p>
      ) : (
        <ul className="reqif-list">
          {shown.map((item) => (
            <ItemCard
              key={item.id}
              item={item}
              editing={model.editingId === item.id}
              parentOptions={
                model.editingId === item.id ? parentOptions(model.items, props.graphNodes, item.id) : []
              }
              t={t}
              onToggle={model.toggle}
              onEdit={model.setEditingId}
              onKind={model.changeKind}
              onParent={model.changeParent}
            />
          ))}
        </ul>
      )}
    </div>
  );
}
