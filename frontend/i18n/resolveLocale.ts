// Which language a page shows: the override, else the stored choice; the browser's own
// languages count only when the stored value is exactly "auto".
import { DEFAULT_LANGUAGE, normalizeLocale, type StudioLanguage } from "./languages";
import { browserLanguages, getLocaleOverride, readStoredLocale } from "./pageLocale";

export interface LocaleSources {
  override: StudioLanguage | null;
  stored: string | null;
  browserLanguages: readonly string[];
}

export function resolveLocaleFrom(sources: LocaleSources): StudioLanguage {
  const value = sources.override ?? sources.stored;
  const direct = normalizeLocale(value);
  if (direct !== null) return direct;
  if (value === "auto") {
    for (const candidate of sources.browserLanguages) {
      const code = normalizeLocale(candidate);
      if (code !== null) return code;
    }
  }
  return DEFAULT_LANGUAGE;
}

/** Resolves against this page's override, local storage and browser. */
export function resolveLocale(): StudioLanguage {
  const override = getLocaleOverride();
  return resolveLocaleFrom({
    override,
    stored: override === null ? readStoredLocale() : null,
    browserLanguages: override === null ? browserLanguages() : [],
  });
}
