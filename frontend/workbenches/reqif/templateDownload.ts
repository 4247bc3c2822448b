// The supplier CSV template: the engine's download link, else the built-in text.
import { getCsvTemplateUrl, saveDownload } from "../../engine";
import { SUPPLIER_CSV_TEMPLATE } from "./builtInSamples";

export const TEMPLATE_FILE_NAME = "supplier_safety_matrix_template.csv";

export function downloadCsvTemplate(doc: Document = document): void {
  try {
    const link = doc.createElement("a");
    link.href = getCsvTemplateUrl();
    link.download = TEMPLATE_FILE_NAME;
    doc.body.appendChild(link);
    link.click();
    link.remove();
  } catch {
    saveDownload(
      new TextEncoder().encode(SUPPLIER_CSV_TEMPLATE),
      TEMPLATE_FILE_NAME,
      "text/csv;charset=utf-8;",
    );
  }
}
