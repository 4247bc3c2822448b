// The page's language context: resolves the locale, follows every notification that can change
// it, and keeps the document's lang/dir attributes in step.
import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { isRightToLeft, normalizeLocale, type StudioLanguage } from "./languages";
import { isLocaleStorageEvent, LOCALE_CHANGE_EVENT, setLocale, setLocaleOverride } from "./pageLocale";
import { resolveLocale } from "./resolveLocale";
import { createTranslator, type Translate } from "./translate";

export interface I18nContextValue {
  locale: StudioLanguage;
  setLocale: (value: unknown) => void;
  t: Translate;
}

const I18nContext = createContext<I18nContextValue | null>(null);

export function I18nProvider(props: { children?: ReactNode }) {
  const [locale, setCurrentLocale] = useState<StudioLanguage>(resolveLocale);

  useEffect(() => {
    const resolveAgain = () => setCurrentLocale(resolveLocale());
    const onStorage = (event: StorageEvent) => {
      if (!isLocaleStorageEvent(event)) return;
      setLocaleOverride(normalizeLocale(event.newValue));
      resolveAgain();
    };
    window.addEventListener(LOCALE_CHANGE_EVENT, resolveAgain);
    window.addEventListener("languagechange", resolveAgain);
    window.addEventListener("storage", onStorage);
    resolveAgain(); // a notification may have come between the first render and now
    return () => {
      window.removeEventListener(LOCALE_CHANGE_EVENT, resolveAgain);
      window.removeEventListener("languagechange", resolveAgain);
      window.removeEventListener("storage", onStorage);
    };
  }, []);

  useEffect(() => {
    const root = document.documentElement;
    root.lang = locale;
    root.dir = isRightToLeft(locale) ? "rtl" : "ltr";
  }, [locale]);

  const value = useMemo<I18nContextValue>(
    () => ({ locale, setLocale, t: createTranslator(locale) }),
    [locale],
  );
  return <I18nContext.Provider value={value}>{props.children}</I18nContext.Provider>;
}

export function useI18n(): I18nContextValue {
  const value = useContext(I18nContext);
  if (value === null) throw new Error("useI18n must be used within I18nProvider");
  return value;
}
