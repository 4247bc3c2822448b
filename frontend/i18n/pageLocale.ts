// The page-wide locale state: the override shared by every provider of the page, the stored
// choice in local storage, and the notification that tells providers to resolve again.
import { normalizeLocale, type StudioLanguage } from "./languages";

export const LOCALE_STORAGE_KEY = "quorvelin.studio.locale";
export const LOCALE_CHANGE_EVENT = "quorvelin:locale-change";

let localeOverride: StudioLanguage | null = null;

export function getLocaleOverride(): StudioLanguage | null {
  return localeOverride;
}

export function setLocaleOverride(locale: StudioLanguage | null): void {
  localeOverride = locale;
}

function pageStorage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null; // access itself can throw (storage disabled, opaque origin)
  }
}

/** The stored choice as stored, or null when absent or unreadable. */
export function readStoredLocale(): string | null {
  try {
    return pageStorage()?.getItem(LOCALE_STORAGE_KEY) ?? null;
  } catch {
    return null;
  }
}

/** Remembers the choice; a storage that refuses the write only means it is not remembered. */
export function writeStoredLocale(locale: StudioLanguage): void {
  try {
    pageStorage()?.setItem(LOCALE_STORAGE_KEY, locale);
  } catch {
    // not remembered across restarts; the page still switches
  }
}

/** True when a storage event is about our key in local storage (or local storage was cleared). */
export function isLocaleStorageEvent(event: StorageEvent): boolean {
  if (event.key !== null && event.key !== LOCALE_STORAGE_KEY) return false;
  return event.storageArea === null || event.storageArea === pageStorage();
}

/** The browser's preferred languages: the list if not empty, else the single language. */
export function browserLanguages(): readonly string[] {
  if (typeof navigator === "undefined") return [];
  if (Array.isArray(navigator.languages) && navigator.languages.length > 0) return navigator.languages;
  return typeof navigator.language === "string" && navigator.language !== "" ? [navigator.language] : [];
}

/** Switches every provider of this page, remembers the choice and announces it. */
export function setLocale(value: unknown): void {
  const locale = normalizeLocale(value) ?? "en";
  setLocaleOverride(locale);
  writeStoredLocale(locale);
  if (typeof window !== "undefined") window.dispatchEvent(new Event(LOCALE_CHANGE_EVENT));
}
