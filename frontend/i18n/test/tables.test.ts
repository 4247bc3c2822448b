// @vitest-environment node
// The string tables are complete: every listed key in English, Turkish and German with the same
// placeholders, nothing unlisted, no own texts in the other eight languages, and every row of
// the multi-language table with eleven texts.
import { describe, expect, it } from "vitest";
import { STUDIO_I18N, STUDIO_I18N_ROWS, STUDIO_LANGUAGES, STUDIO_MESSAGES, type StudioLanguage } from "..";
import { MESSAGE_KEYS, MESSAGE_PLACEHOLDERS, STUDIO_I18N_ROW_KEYS } from "./fixtures";

const COMPLETE: readonly StudioLanguage[] = ["en", "tr", "de"];
const FALLING_BACK = STUDIO_LANGUAGES.filter((code) => !COMPLETE.includes(code));

function placeholdersOf(text: string): string[] {
  return [
    ...new Set([...text.matchAll(/\{([a-zA-Z][a-zA-Z0-9]*)\}/g)].map((match) => match[1] ?? "")),
  ].sort();
}

const TYPOGRAPHIC = ["…", "·", "≤", "≥", "→", "✓", "μ"];

function countOf(text: string, mark: string): number {
  return text.split(mark).length - 1;
}

function difference(a: readonly string[], b: readonly string[]): string[] {
  const other = new Set(b);
  return a.filter((item) => !other.has(item));
}

describe("STUDIO_MESSAGES", () => {
  it("the fixture lists 654 distinct keys", () => {
    expect(new Set(MESSAGE_KEYS).size).toBe(654);
  });

  it.each(COMPLETE)("%s has exactly the listed keys, each with a non-empty text", (code) => {
    const table = STUDIO_MESSAGES[code];
    const keys = Object.keys(table);
    expect(difference(MESSAGE_KEYS, keys)).toEqual([]); // missing
    expect(difference(keys, MESSAGE_KEYS)).toEqual([]); // not listed
    expect(keys.filter((key) => (table[key] ?? "").trim() === "")).toEqual([]);
  });

  it("English texts take exactly the parameters the views supply", () => {
    const wrong = MESSAGE_KEYS.filter(
      (key) =>
        JSON.stringify(placeholdersOf(STUDIO_MESSAGES.en[key] ?? "")) !==
        JSON.stringify(MESSAGE_PLACEHOLDERS.get(key) ?? []),
    );
    expect(wrong).toEqual([]);
  });

  it.each(["tr", "de"] as const)("%s texts use the same placeholder names as English", (code) => {
    const wrong = MESSAGE_KEYS.filter(
      (key) =>
        JSON.stringify(placeholdersOf(STUDIO_MESSAGES[code][key] ?? "")) !==
        JSON.stringify(placeholdersOf(STUDIO_MESSAGES.en[key] ?? "")),
    );
    expect(wrong).toEqual([]);
  });

  it.each(["tr", "de"] as const)("%s is a translation, not a copy of English", (code) => {
    // Short codes and names stay the same; texts of four words or more are translated,
    // except these product and format names.
    const names = new Set(["project.templateAutowareTitle", "canvasExport.png"]);
    const copied = MESSAGE_KEYS.filter((key) => {
      const english = STUDIO_MESSAGES.en[key] ?? "";
      return !names.has(key) && english.split(" ").length >= 4 && STUDIO_MESSAGES[code][key] === english;
    });
    expect(copied).toEqual([]);
  });

  it.each(["tr", "de"] as const)("%s keeps the typographic characters of the English text", (code) => {
    const changed = MESSAGE_KEYS.filter((key) =>
      TYPOGRAPHIC.some(
        (mark) =>
          countOf(STUDIO_MESSAGES[code][key] ?? "", mark) !== countOf(STUDIO_MESSAGES.en[key] ?? "", mark),
      ),
    );
    expect(changed).toEqual([]);
  });

  it.each(FALLING_BACK)("%s has no texts of its own", (code) => {
    expect(Object.keys(STUDIO_MESSAGES[code])).toEqual([]);
  });
});

describe("STUDIO_I18N", () => {
  const rowKeys = Object.entries(STUDIO_I18N_ROWS).flatMap(([section, rows]) =>
    Object.keys(rows).map((key) => `${section}.${key}`),
  );

  it("has exactly the listed 90 rows in six sections", () => {
    expect(STUDIO_I18N_ROW_KEYS).toHaveLength(90);
    expect(Object.keys(STUDIO_I18N_ROWS)).toEqual([
      "fault_dock",
      "hub",
      "oscilloscope",
      "inspector",
      "workbench",
      "header",
    ]);
    expect(difference(STUDIO_I18N_ROW_KEYS, rowKeys)).toEqual([]);
    expect(difference(rowKeys, STUDIO_I18N_ROW_KEYS)).toEqual([]);
  });

  it("every row holds eleven non-empty texts", () => {
    const incomplete = Object.entries(STUDIO_I18N_ROWS).flatMap(([section, rows]) =>
      Object.entries(rows as Record<string, readonly string[]>)
        .filter(([, texts]) => texts.length !== 11 || texts.some((text) => text.trim() === ""))
        .map(([key]) => `${section}.${key}`),
    );
    expect(incomplete).toEqual([]);
  });

  it.each([
    ["ar", /[\u0600-\u06FF]/],
    ["ja", /[\u3040-\u30FF\u4E00-\u9FFF]/],
    ["zh", /[\u4E00-\u9FFF]/],
    ["ko", /[\uAC00-\uD7AF]/],
    ["ru", /[\u0400-\u04FF]/],
  ] as const)("%s texts are written in their own script", (code, script) => {
    const latinOnly = STUDIO_I18N_ROW_KEYS.filter((rowKey) => {
      const [section, key] = rowKey.split(".") as [string, string];
      const texts = STUDIO_I18N[code] as unknown as Record<string, Record<string, string>>;
      return !script.test(texts[section]?.[key] ?? "");
    });
    expect(latinOnly).toEqual([]);
  });

  it("every language keeps the typographic characters of the English text", () => {
    const changed = Object.entries(STUDIO_I18N_ROWS).flatMap(([section, rows]) =>
      Object.entries(rows as Record<string, readonly string[]>)
        .filter(([, texts]) =>
          texts.some((text) =>
            TYPOGRAPHIC.some((mark) => countOf(text, mark) !== countOf(texts[0] ?? "", mark)),
          ),
        )
        .map(([key]) => `${section}.${key}`),
    );
    expect(changed).toEqual([]);
  });

  it("is pivoted to language → section → key with each row's text at its language's position", () => {
    STUDIO_LANGUAGES.forEach((code, index) => {
      for (const [section, rows] of Object.entries(STUDIO_I18N_ROWS)) {
        const texts = (STUDIO_I18N[code] as unknown as Record<string, Record<string, string>>)[section];
        for (const [key, row] of Object.entries(rows as Record<string, readonly string[]>)) {
          expect(texts?.[key]).toBe(row[index]);
        }
      }
    });
  });
});

describe("quoted English texts", () => {
  it.each([
    ["desktop.initializing", "Initializing local engine and project repository…"],
    ["common.loading", "Loading…"],
    ["studio.reasonFriction", "Surface friction μ={value} < 0.60 synthetic limit"],
    [
      "studio.simulationResults",
      "Fault scenario complete: {affected} affected claims, {missing} missing numerical values. Source snapshot preserved.",
    ],
    ["reqif.highConfidenceCount", "Higher mapping score (≥ 80%) ({count})"],
    ["reqif.commitApproved", "Add {count} approved nodes to canvas →"],
    ["reqif.approved", "✓ Approved"],
    ["integration.contract.targetBudget", "Target: ≤ 15 ms; counterexample: {value} ms"],
    ["project.graphCounts", "{nodes} nodes · {edges} edges"],
    ["ingest.missingNodes", "The graph is missing a valid 'nodes' array."],
    ["audit.documentTitle", "QUORVELIN MODELED CLAIM-EVIDENCE REPORT"],
    ["z3.synthesisFailed", "Z3 SMT Envelope Synthesis failed: {error}"],
  ])("%s keeps its typographic characters", (key, english) => {
    expect(STUDIO_MESSAGES.en[key]).toBe(english);
  });

  it.each([
    ["fault_dock", "sto_banner", "STO REQUESTED · sampled torque zeroed · hardware unverified"],
    ["fault_dock", "computing", "Computing…"],
    ["oscilloscope", "torque", "torque (N·m)"],
    ["header", "previewScope", "Interactive preview · Results remain unchecked"],
    ["hub", "title", "Talvek V Assurance Hub"],
  ])("STUDIO_I18N %s.%s in English", (section, key, english) => {
    const texts = STUDIO_I18N.en as unknown as Record<string, Record<string, string>>;
    expect(texts[section]?.[key]).toBe(english);
  });
});
