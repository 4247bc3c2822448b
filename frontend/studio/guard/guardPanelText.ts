// The guard panel's own texts (English, and Turkish for "tr") and its number formats.
import type { GuardDisplayResult } from "./guardRuntime";

const EN = {
  description: "Browser longitudinal barrier demonstration; no vehicle actuation.",
  distance: "Obstacle distance",
  speed: "Ego speed",
  accel: "Candidate acceleration",
  proposed: "Proposed acceleration",
  footnote: "M1 audit replay: INCOMPLETE (Lean unavailable). Synthetic manifest pin; no external trust anchor or DBW authority.",
};
const TR: typeof EN = {
  description: "Tarayıcıda boylamsal bariyer gösterimi; gerçek aktüasyon yok.",
  distance: "Engel mesafesi",
  speed: "Ego hızı",
  accel: "Aday ivme",
  proposed: "Önerilen ivme",
  footnote: "M1 denetim tekrarı: INCOMPLETE (Lean erişilemedi). Sentetik manifest pini; dış güven çapası ve DBW yetkisi yok.",
};

export function guardTexts(locale: string): typeof EN {
  return locale === "tr" ? TR : EN;
}

const dash = "—";
export const metres = (x: number | null) => (x === null ? dash : `${x.toFixed(2)} m`);
export const accel = (x: number | null) => (x === null ? dash : `${x.toFixed(2)} m/s²`);

export function guardRows(result: GuardDisplayResult | null): Array<[string, string]> {
  const fallback = result?.engine === "ts-visual-only";
  const time = result?.executionTimeUs ?? null;
  return [
    ["Engine", result?.engine ?? "loading"],
    ["Decision", result === null ? dash : fallback ? "visual only" : String(result.decisionCode ?? dash)],
    ["h(x)", metres(result?.barrierMarginH ?? null)],
    ["δ", metres(result?.deltaBuffer ?? null)],
    ["h−δ", metres(result?.bufferedMargin ?? null)],
    ["Proposed acceleration", accel(result?.uSafeAccel ?? null)],
    ["WASM clock", time === null ? dash : time === 0 ? "below timer resolution" : `${time.toFixed(3)} µs`],
    ["MRM", result === null ? dash : fallback ? "no decision" : result.fallbackRequested ? "requested" : "none"],
  ];
}
