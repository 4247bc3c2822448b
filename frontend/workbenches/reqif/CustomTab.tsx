// The custom import tab: paste or upload ReqIF XML or supplier CSV text.
import { FileUploadButton } from "./ReviewTab";
import { REQIF_XML_TEMPLATE, SUPPLIER_CSV_TEMPLATE } from "./builtInSamples";
import type { ReqifWorkbenchModel } from "./useReqifWorkbench";

export function CustomTab(props: { model: ReqifWorkbenchModel; t(key: string): string }) {
  const { model, t } = props;
  return (
    <div className="reqif-custom">
      <h3>{t("reqif.pasteTitle")}</h3>
      <p className="reqif-card__meta">{t("reqif.pasteGuide")}</p>
      <div className="reqif-row">
        <button
          type="button"
          className="studio-btn studio-btn--ghost"
          onClick={() => model.setPasted(SUPPLIER_CSV_TEMPLATE)}
        >
          {t("reqif.fillCsvTemplate")}
        </button>
        <button
          type="button"
          className="studio-btn studio-btn--ghost"
          onClick={() => model.setPasted(REQIF_XML_TEMPLATE)}
        >
          {t("reqif.fillXmlTemplate")}
        </button>
      </div>
      <textarea
        rows={14}
        className="reqif-paste"
        data-testid="reqif-paste"
        placeholder={t("reqif.pastePlaceholder")}
        value={model.pasted}
        onChange={(event) => model.setPasted(event.target.value)}
      />
      <div className="reqif-row">
        <FileUploadButton
          model={model}
          label={t("reqif.uploadLocalFile")}
          testId="reqif-upload-local-input"
        />
        <span className="reqif-row__spacer" />
        <button type="button" className="studio-btn studio-btn--ghost" onClick={() => model.setTab("review")}>
          {t("reqif.backToReview")}
        </button>
        <button
          type="button"
          className="studio-btn studio-btn--primary"
          data-testid="reqif-parse"
          disabled={model.pasted.trim() === "" || model.busy}
          onClick={() => void model.parsePasted()}
        >
          {model.busy ? t("reqif.parsing") : t("reqif.parseAndReview")}
        </button>
      </div>
    </div>
  );
}
