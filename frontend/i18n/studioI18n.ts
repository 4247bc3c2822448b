// The multi-language table, written as section → key → eleven texts and pivoted once, at module
// load, into language → section → key → text, the form views read.
import { STUDIO_LANGUAGES, type StudioLanguage } from "./languages";
import { FAULT_DOCK_ROWS } from "./rows/faultDock";
import { HEADER_ROWS } from "./rows/header";
import { HUB_ROWS } from "./rows/hub";
import { INSPECTOR_ROWS } from "./rows/inspector";
import { OSCILLOSCOPE_ROWS } from "./rows/oscilloscope";
import type { I18nRow } from "./rows/row";
import { WORKBENCH_ROWS } from "./rows/workbench";

export const STUDIO_I18N_ROWS = {
  fault_dock: FAULT_DOCK_ROWS,
  hub: HUB_ROWS,
  oscilloscope: OSCILLOSCOPE_ROWS,
  inspector: INSPECTOR_ROWS,
  workbench: WORKBENCH_ROWS,
  header: HEADER_ROWS,
} as const;

type Rows = typeof STUDIO_I18N_ROWS;
export type StudioI18nSection = keyof Rows;

/** One language's view of the table: section → key → text. */
export type StudioI18nTexts = {
  readonly [S in StudioI18nSection]: { readonly [K in keyof Rows[S]]: string };
};

function textsOf(language: number): StudioI18nTexts {
  const sections: Record<string, Record<string, string>> = {};
  for (const [section, rows] of Object.entries(STUDIO_I18N_ROWS)) {
    const texts: Record<string, string> = {};
    for (const [key, row] of Object.entries(rows as Record<string, I18nRow>)) texts[key] = row[language];
    sections[section] = Object.freeze(texts);
  }
  return Object.freeze(sections) as unknown as StudioI18nTexts;
}

export const STUDIO_I18N: Readonly<Record<StudioLanguage, StudioI18nTexts>> = Object.freeze(
  Object.fromEntries(STUDIO_LANGUAGES.map((code, index) => [code, textsOf(index)])) as Record<
    StudioLanguage,
    StudioI18nTexts
  >,
);
