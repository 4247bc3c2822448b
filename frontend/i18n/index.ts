// Localization: the eleven languages, both string tables, and the page's locale provider.
export {
  DEFAULT_LANGUAGE,
  isRightToLeft,
  normalizeLocale,
  STUDIO_LANGUAGES,
  type StudioLanguage,
} from "./languages";
export { STUDIO_LANGUAGE_NAMES } from "./languageNames";
export { STUDIO_I18N, STUDIO_I18N_ROWS, type StudioI18nSection, type StudioI18nTexts } from "./studioI18n";
export type { I18nRow } from "./rows/row";
export { STUDIO_MESSAGES, type MessageKey, type MessageTable } from "./messages";
export {
  createTranslator,
  fillPlaceholders,
  translate,
  type MessageParams,
  type Translate,
} from "./translate";
export { resolveLocale, resolveLocaleFrom, type LocaleSources } from "./resolveLocale";
export { LOCALE_CHANGE_EVENT, LOCALE_STORAGE_KEY, setLocale } from "./pageLocale";
export { I18nProvider, useI18n, type I18nContextValue } from "./I18nProvider";
