// The page's locale: resolution, setLocale, notifications from other pages, storage failures
// and the document attributes, all through a provider as views use it.
import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider, LOCALE_STORAGE_KEY, STUDIO_I18N, useI18n, type I18nContextValue } from "..";
import { setLocaleOverride } from "../pageLocale";

let latest: I18nContextValue | null = null;

function Probe(props: { id?: string }) {
  const value = useI18n();
  latest = value;
  return (
    <p data-testid={props.id ?? "probe"}>
      {value.locale}|{STUDIO_I18N[value.locale].header.language}|{value.t("common.close")}
    </p>
  );
}

function renderPage() {
  return render(
    <I18nProvider>
      <Probe />
    </I18nProvider>,
  );
}

const shown = (id = "probe") => screen.getByTestId(id).textContent;

function browserPrefers(languages: readonly string[], language = languages[0] ?? "") {
  vi.spyOn(window.navigator, "languages", "get").mockReturnValue(languages);
  vi.spyOn(window.navigator, "language", "get").mockReturnValue(language);
}

/** What another tab of the same origin causes: the storage changes, then this page hears of it. */
function otherPageStores(value: string | null) {
  const oldValue = localStorage.getItem(LOCALE_STORAGE_KEY);
  if (value === null) localStorage.clear();
  else localStorage.setItem(LOCALE_STORAGE_KEY, value);
  act(() => {
    window.dispatchEvent(
      new StorageEvent("storage", {
        key: value === null ? null : LOCALE_STORAGE_KEY,
        oldValue,
        newValue: value,
        storageArea: localStorage,
      }),
    );
  });
}

beforeEach(() => {
  localStorage.clear();
  setLocaleOverride(null);
  latest = null;
});

afterEach(() => {
  vi.restoreAllMocks();
  document.documentElement.removeAttribute("lang");
  document.documentElement.removeAttribute("dir");
});

describe("locale resolution", () => {
  it.each([
    {
      name: "no stored choice ignores a German browser",
      stored: null,
      browser: ["de-DE"],
      want: "en|Language|Close",
    },
    {
      name: "FR-ca: French table texts, English messages",
      stored: "FR-ca",
      browser: ["en-US"],
      want: "fr|Langue|Close",
    },
    { name: "' tr_TR ' is Turkish", stored: " tr_TR ", browser: [], want: "tr|Dil|Kapat" },
    {
      name: "auto takes the first supported browser language",
      stored: "auto",
      browser: ["pt-BR", "de-DE", "en-US"],
      want: "de|Sprache|Schließen",
    },
    {
      name: "auto with no supported browser language",
      stored: "auto",
      browser: ["pt-BR"],
      want: "en|Language|Close",
    },
    { name: "Auto is not auto", stored: "Auto", browser: ["de-DE"], want: "en|Language|Close" },
    { name: "' auto' is not auto", stored: " auto", browser: ["de-DE"], want: "en|Language|Close" },
    { name: "an unknown stored value", stored: "pt-BR", browser: ["de-DE"], want: "en|Language|Close" },
  ])("$name", ({ stored, browser, want }) => {
    if (stored !== null) localStorage.setItem(LOCALE_STORAGE_KEY, stored);
    browserPrefers(browser);
    renderPage();
    expect(shown()).toBe(want);
  });

  it("auto with an empty language list uses the single preferred language", () => {
    localStorage.setItem(LOCALE_STORAGE_KEY, "auto");
    browserPrefers([], "ja-JP");
    renderPage();
    expect(latest?.locale).toBe("ja");
  });

  it("under auto, follows a change of the browser's languages", () => {
    localStorage.setItem(LOCALE_STORAGE_KEY, "auto");
    browserPrefers(["de-DE"]);
    renderPage();
    expect(latest?.locale).toBe("de");
    browserPrefers(["ko-KR"]);
    act(() => void window.dispatchEvent(new Event("languagechange")));
    expect(latest?.locale).toBe("ko");
  });
});

describe("setLocale", () => {
  it.each([
    { value: "tr", stored: "tr", want: "tr|Dil|Kapat" },
    { value: " DE-at ", stored: "de", want: "de|Sprache|Schließen" },
    { value: "xx", stored: "en", want: "en|Language|Close" },
    { value: 42, stored: "en", want: "en|Language|Close" },
    { value: "auto", stored: "en", want: "en|Language|Close" },
  ])("setLocale($value) stores $stored", ({ value, stored, want }) => {
    localStorage.setItem(LOCALE_STORAGE_KEY, "ja");
    renderPage();
    act(() => latest?.setLocale(value));
    expect(localStorage.getItem(LOCALE_STORAGE_KEY)).toBe(stored);
    expect(shown()).toBe(want);
  });

  it("switches every provider of the page", () => {
    render(
      <>
        <I18nProvider>
          <Probe id="first" />
        </I18nProvider>
        <I18nProvider>
          <Probe id="second" />
        </I18nProvider>
      </>,
    );
    act(() => latest?.setLocale("ru"));
    expect(shown("first")).toBe("ru|Язык|Close");
    expect(shown("second")).toBe("ru|Язык|Close");
  });

  it("keeps the context value's identity until the language changes", () => {
    const { rerender } = renderPage();
    const before = latest;
    rerender(
      <I18nProvider>
        <Probe />
      </I18nProvider>,
    );
    expect(latest).toBe(before);
    act(() => latest?.setLocale("it"));
    expect(latest).not.toBe(before);
    expect(latest?.t("common.close")).toBe("Close");
  });
});

describe("changes made by another page of the same origin", () => {
  it("another page storing ja switches this page without reloading", () => {
    renderPage();
    otherPageStores("ja");
    expect(shown()).toBe("ja|言語|Close");
  });

  it("a cleared storage falls back to English, even over this page's own choice", () => {
    renderPage();
    act(() => latest?.setLocale("de"));
    otherPageStores(null);
    expect(shown()).toBe("en|Language|Close");
  });

  it("another page's choice replaces this page's own", () => {
    renderPage();
    act(() => latest?.setLocale("de"));
    otherPageStores("ko");
    expect(latest?.locale).toBe("ko");
  });

  it("ignores changes of other keys", () => {
    renderPage();
    act(() => latest?.setLocale("es"));
    localStorage.setItem("something.else", "fr");
    act(() => {
      window.dispatchEvent(
        new StorageEvent("storage", { key: "something.else", newValue: "fr", storageArea: localStorage }),
      );
    });
    expect(latest?.locale).toBe("es");
  });

  it("stops listening once unmounted", () => {
    const { unmount } = renderPage();
    const seen = latest;
    unmount();
    otherPageStores("ja");
    expect(latest).toBe(seen);
    expect(seen?.locale).toBe("en");
  });
});

describe("document attributes", () => {
  it("Arabic sets right-to-left; any other language sets it back", () => {
    renderPage();
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(["en", "ltr"]);
    act(() => latest?.setLocale("ar"));
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(["ar", "rtl"]);
    act(() => latest?.setLocale("zh"));
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(["zh", "ltr"]);
  });
});

describe("a failing local storage", () => {
  it("an unreadable storage counts as no stored choice", () => {
    localStorage.setItem(LOCALE_STORAGE_KEY, "de");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    renderPage();
    expect(latest?.locale).toBe("en");
    act(() => latest?.setLocale("tr")); // the override still applies
    expect(shown()).toBe("tr|Dil|Kapat");
  });

  it("an unwritable storage still switches the page but remembers nothing", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    renderPage();
    act(() => latest?.setLocale("de"));
    expect(shown()).toBe("de|Sprache|Schließen");
    expect(localStorage.getItem(LOCALE_STORAGE_KEY)).toBeNull();
  });
});

describe("useI18n", () => {
  it("fails outside a provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<Probe />)).toThrow("useI18n must be used within I18nProvider");
  });
});
