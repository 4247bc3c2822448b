// Looking up a message and filling its placeholders.
import { normalizeLocale, type StudioLanguage } from "./languages";
import { STUDIO_MESSAGES } from "./messages";

/** Parameter values appear in their plain text form (`String(value)`). */
export type MessageParams = Readonly<Record<string, unknown>>;

export type Translate = (key: string, params?: MessageParams) => string;

const PLACEHOLDER = /\{([a-zA-Z][a-zA-Z0-9]*)\}/g;

function lookup(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

/**
 * One pass over the text, so braces inside a substituted value are never expanded. A name the
 * map does not hold (own property, not undefined) keeps its placeholder, braces included.
 */
export function fillPlaceholders(text: string, params: MessageParams): string {
  return text.replace(PLACEHOLDER, (placeholder: string, name: string) => {
    if (!Object.prototype.hasOwnProperty.call(params, name)) return placeholder;
    const value = params[name];
    return value === undefined ? placeholder : String(value);
  });
}

/** The text of `key` in `locale`, else in English, else the key itself. */
export function translate(locale: string, key: string, params?: MessageParams): string {
  const code: StudioLanguage = normalizeLocale(locale) ?? "en";
  const text = lookup(STUDIO_MESSAGES[code], key) ?? lookup(STUDIO_MESSAGES.en, key) ?? key;
  return params === undefined ? text : fillPlaceholders(text, params);
}

export function createTranslator(locale: StudioLanguage): Translate {
  return (key, params) => translate(locale, key, params);
}
