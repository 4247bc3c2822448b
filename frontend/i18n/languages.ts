// The interface languages and the one normalisation every locale source goes through.

/** Order matters: each `STUDIO_I18N` row lists its texts in it, and the picker shows it. */
export const STUDIO_LANGUAGES = ["en", "tr", "de", "fr", "es", "ja", "zh", "it", "ko", "ru", "ar"] as const;

export type StudioLanguage = (typeof STUDIO_LANGUAGES)[number];

export const DEFAULT_LANGUAGE: StudioLanguage = "en";

/** Right-to-left languages: only Arabic among ours. */
export function isRightToLeft(locale: StudioLanguage): boolean {
  return locale === "ar";
}

function isStudioLanguage(code: string): code is StudioLanguage {
  return (STUDIO_LANGUAGES as readonly string[]).includes(code);
}

/**
 * A language code from any value, or null: texts are trimmed, lower-cased and cut before the
 * first "-" or "_" (so " DE-at " → "de", "tr_TR" → "tr"); anything else gives null.
 */
export function normalizeLocale(value: unknown): StudioLanguage | null {
  if (typeof value !== "string") return null;
  const code = value.trim().toLowerCase().split(/[-_]/, 1)[0] ?? "";
  return isStudioLanguage(code) ? code : null;
}
