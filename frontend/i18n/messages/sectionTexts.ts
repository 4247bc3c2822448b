// A translation of one English section: exactly the same keys, each with its own text.
export type SectionTexts<English> = { readonly [K in keyof English]: string };
