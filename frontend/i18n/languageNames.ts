// Each language's own name, as the language picker shows it.
import type { StudioLanguage } from "./languages";

export const STUDIO_LANGUAGE_NAMES: Readonly<Record<StudioLanguage, string>> = {
  en: "English",
  tr: "Türkçe",
  de: "Deutsch",
  fr: "Français",
  es: "Español",
  ja: "日本語",
  zh: "中文",
  it: "Italiano",
  ko: "한국어",
  ru: "Русский",
  ar: "العربية",
};
