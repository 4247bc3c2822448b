// Turns any engine failure into one Turkish line for an error toast; the UI language does not
// change these texts.
import axios from "axios";
import { WEB_PREVIEW_REVISION_MISMATCH } from "./demo/project-store";
import { summarizeDetailList } from "./detail-list";

const STATUS_MESSAGES: Record<number, { title: string; fallback: string }> = {
  409: { title: "Sürüm Çakışması (409 Conflict)", fallback: "Beklenen revizyon numarası mevcut proje durumuyla eşleşmiyor." },
  422: { title: "Doğrulama Hatası (422 Unprocessable)", fallback: "Graf şeması, kaynak referansları veya girdi parametreleri geçersiz." },
  404: { title: "Bulunamadı (404 Not Found)", fallback: "Talep edilen proje, snapshot veya kayıt bulunamadı." },
  413: { title: "Boyut Sınırı Aşıldı (413 Payload Too Large)", fallback: "Graf verisi izin verilen maksimum boyutu aşıyor." },
  500: { title: "Sunucu Bütünlük Hatası (500 Internal Error)", fallback: "Arka plan veri deposunda tutarsızlık tespit edildi." },
};

export const NO_RESPONSE_MESSAGE =
  "Arka plan API servisine bağlanılamadı. Lütfen Quorvelin API sunucusunun aktif olduğunu kontrol edin.";

/**
 * The engine's `detail`: a text as is; a list with each distinct message once and the places it
 * names (a 422 may repeat one message for fifty edges); anything else empty.
 */
export function errorDetailText(body: unknown): string {
  const detail = typeof body === "object" && body !== null ? (body as { detail?: unknown }).detail : undefined;
  if (typeof detail === "string") return detail;
  if (Array.isArray(detail) && detail.length > 0) return summarizeDetailList(detail);
  return "";
}

export function formatApiError(error: unknown): string {
  if (axios.isAxiosError(error)) {
    const response = error.response;
    if (response === undefined) return NO_RESPONSE_MESSAGE;
    const status = response.status;
    const detail = errorDetailText(response.data);
    const known = STATUS_MESSAGES[status];
    if (known !== undefined) return `${known.title}: ${detail || known.fallback}`;
    return detail !== "" ? `Hata (${status}): ${detail}` : `Beklenmeyen API hatası (${status})`;
  }
  // Web demo mode's stale-revision refusal reads like the engine's own 409.
  if (error instanceof Error && error.message === WEB_PREVIEW_REVISION_MISMATCH) return `${STATUS_MESSAGES[409].title}: ${STATUS_MESSAGES[409].fallback}`;
  if (error instanceof Error) return error.message;
  return String(error);
}
