// The general message table. English, Turkish and German are complete; the other eight
// languages have no texts of their own, so every lookup there falls back to English.
import type { StudioLanguage } from "../languages";
import { DE_MESSAGES } from "./de";
import { EN_MESSAGES } from "./en";
import { TR_MESSAGES } from "./tr";

export type MessageKey = keyof typeof EN_MESSAGES;
export type MessageTable = Readonly<Partial<Record<MessageKey, string>>> & Readonly<Record<string, string>>;

const NO_OWN_TEXTS: MessageTable = Object.freeze({});

export const STUDIO_MESSAGES: Readonly<Record<StudioLanguage, MessageTable>> = Object.freeze({
  en: Object.freeze(EN_MESSAGES),
  tr: Object.freeze(TR_MESSAGES),
  de: Object.freeze(DE_MESSAGES),
  fr: NO_OWN_TEXTS,
  es: NO_OWN_TEXTS,
  ja: NO_OWN_TEXTS,
  zh: NO_OWN_TEXTS,
  it: NO_OWN_TEXTS,
  ko: NO_OWN_TEXTS,
  ru: NO_OWN_TEXTS,
  ar: NO_OWN_TEXTS,
});
