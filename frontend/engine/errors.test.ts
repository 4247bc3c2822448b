// @vitest-environment node
import { AxiosError, AxiosHeaders, type AxiosResponse } from "axios";
import { describe, expect, it } from "vitest";
import { formatApiError } from "./errors";

function httpError(status: number, data: unknown): AxiosError {
  const config = { headers: new AxiosHeaders() };
  const response = { status, data, statusText: "", headers: {}, config } as AxiosResponse;
  return new AxiosError("Request failed", "ERR_BAD_RESPONSE", config, {}, response);
}

describe("formatApiError", () => {
  it.each<[number, unknown, string]>([
    [409, {}, "Sürüm Çakışması (409 Conflict): Beklenen revizyon numarası mevcut proje durumuyla eşleşmiyor."],
    [409, { detail: "stale revision 3" }, "Sürüm Çakışması (409 Conflict): stale revision 3"],
    [422, null, "Doğrulama Hatası (422 Unprocessable): Graf şeması, kaynak referansları veya girdi parametreleri geçersiz."],
    [404, { detail: [] }, "Bulunamadı (404 Not Found): Talep edilen proje, snapshot veya kayıt bulunamadı."],
    [413, "<html>too large</html>", "Boyut Sınırı Aşıldı (413 Payload Too Large): Graf verisi izin verilen maksimum boyutu aşıyor."],
    [500, { detail: 42 }, "Sunucu Bütünlük Hatası (500 Internal Error): Arka plan veri deposunda tutarsızlık tespit edildi."],
    [401, { detail: "token refused" }, "Hata (401): token refused"],
    [503, {}, "Beklenmeyen API hatası (503)"],
  ])("status %i with body %j", (status, body, expected) => {
    expect(formatApiError(httpError(status, body))).toBe(expected);
  });

  it("joins a detail list: msg when set, else the element's JSON, else its text", () => {
    const body = { detail: [{ msg: "graph.nodes[0].id missing", loc: ["body"] }, { loc: ["body", "graph"] }, 7] };
    expect(formatApiError(httpError(422, body))).toBe(
      'Doğrulama Hatası (422 Unprocessable): graph.nodes[0].id missing; {"loc":["body","graph"]}; 7',
    );
  });

  it("names the unreachable service when there is no response", () => {
    const error = new AxiosError("connect ECONNREFUSED", "ECONNREFUSED", { headers: new AxiosHeaders() });
    expect(formatApiError(error)).toBe(
      "Arka plan API servisine bağlanılamadı. Lütfen Quorvelin API sunucusunun aktif olduğunu kontrol edin.",
    );
  });

  it.each<[unknown, string]>([
    [new Error("Yerel motor henüz hazır değil."), "Yerel motor henüz hazır değil."],
    ["web_preview_revision_mismatch", "web_preview_revision_mismatch"],
    [new Error("web_preview_revision_mismatch"), "Sürüm Çakışması (409 Conflict): Beklenen revizyon numarası mevcut proje durumuyla eşleşmiyor."],
    [undefined, "undefined"],
  ])("other failures give their message or text form: %s", (error, expected) => {
    expect(formatApiError(error)).toBe(expected);
  });
});
