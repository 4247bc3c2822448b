// Two pages of the same origin share the language choice: when one stores a new choice, the
// other switches at once, without reloading.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { collectPageErrors, keepScreenshot } from "./support/browser";
import { useDistSession } from "./support/session";

const STORAGE_KEY = "quorvelin.studio.locale";

const session = useDistSession();

/** Waits until the page shows `text` under the test id with the given document lang and dir. */
async function waitForLanguage(page: Page, testId: string, text: string, lang: string, dir: string) {
  await page.waitForFunction(
    ([id, want, wantLang, wantDir]) =>
      document.querySelector(`[data-testid="${id}"]`)?.textContent === want &&
      document.documentElement.lang === wantLang &&
      document.documentElement.dir === wantDir,
    [testId, text, lang, dir] as const,
    { timeout: 5000 },
  );
}

describe("language shared between pages", () => {
  it("a page follows the choice another page of the same origin stores or clears", async () => {
    const context = await session.browser.newContext();
    const home = await context.newPage();
    const landing = await context.newPage();
    const homeErrors = collectPageErrors(home);
    const landingErrors = collectPageErrors(landing);

    await home.goto(session.origin + "/");
    await landing.goto(session.origin + "/landing.html");
    await waitForLanguage(
      landing,
      "landing-preview-scope",
      "Interactive preview · Results remain unchecked",
      "en",
      "ltr",
    );

    await home.evaluate((key) => localStorage.setItem(key, "ja"), STORAGE_KEY);
    await waitForLanguage(
      landing,
      "landing-preview-scope",
      "インタラクティブプレビュー · 結果は未検査のままです",
      "ja",
      "ltr",
    );
    await keepScreenshot(landing, "i18n-landing-ja");

    await home.evaluate((key) => localStorage.setItem(key, "ar"), STORAGE_KEY);
    await waitForLanguage(
      landing,
      "landing-preview-scope",
      "معاينة تفاعلية · تبقى النتائج غير مفحوصة",
      "ar",
      "rtl",
    );
    await keepScreenshot(landing, "i18n-landing-ar");

    await home.evaluate(() => localStorage.clear());
    await waitForLanguage(
      landing,
      "landing-preview-scope",
      "Interactive preview · Results remain unchecked",
      "en",
      "ltr",
    );

    // The choice is remembered: a page opened later starts in it.
    await landing.evaluate((key) => localStorage.setItem(key, "DE-at"), STORAGE_KEY);
    await waitForLanguage(
      home,
      "home-preview-scope",
      "Interaktive Vorschau · Ergebnisse bleiben ungeprüft",
      "de",
      "ltr",
    );
    const later = await context.newPage();
    await later.goto(session.origin + "/landing.html");
    await waitForLanguage(
      later,
      "landing-preview-scope",
      "Interaktive Vorschau · Ergebnisse bleiben ungeprüft",
      "de",
      "ltr",
    );

    expect([...homeErrors, ...landingErrors]).toEqual([]);
    await context.close();
  });
});
