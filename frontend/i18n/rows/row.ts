// One row of the multi-language table: its eleven texts in `STUDIO_LANGUAGES` order.
export type I18nRow = readonly [
  en: string,
  tr: string,
  de: string,
  fr: string,
  es: string,
  ja: string,
  zh: string,
  it: string,
  ko: string,
  ru: string,
  ar: string,
];

export type I18nSection = Readonly<Record<string, I18nRow>>;
