// Reads the committed key lists: the message keys, the placeholder names views must supply,
// and the rows of the multi-language table.
import { readFileSync } from "node:fs";

function lines(name: string): string[] {
  return readFileSync(new URL(`./${name}`, import.meta.url), "utf8")
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

export const MESSAGE_KEYS: readonly string[] = lines("message-keys.txt");

/** Key → sorted placeholder names, for the keys whose texts take parameters. */
export const MESSAGE_PLACEHOLDERS: ReadonlyMap<string, readonly string[]> = new Map(
  lines("message-placeholders.txt").map((line) => {
    const [key = "", ...names] = line.split(/\s+/);
    return [key, [...names].sort()];
  }),
);

/** "section.key" for every row of the multi-language table. */
export const STUDIO_I18N_ROW_KEYS: readonly string[] = lines("studio-i18n-rows.txt");
