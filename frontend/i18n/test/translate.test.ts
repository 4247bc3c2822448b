// t: fallbacks and the one-pass placeholder rules.
import { describe, expect, it } from "vitest";
import { fillPlaceholders, translate } from "..";

describe("translate", () => {
  it.each([
    { name: "no parameters keeps placeholders", params: undefined, want: "Parsing error: {message}" },
    { name: "an empty map keeps placeholders", params: {}, want: "Parsing error: {message}" },
    { name: "a value is filled in", params: { message: "line 3" }, want: "Parsing error: line 3" },
    {
      name: "braces in a value are not expanded",
      params: { message: "{message} {count}", count: 2 },
      want: "Parsing error: {message} {count}",
    },
    {
      name: "undefined counts as no value",
      params: { message: undefined },
      want: "Parsing error: {message}",
    },
    { name: "numbers appear in plain form", params: { message: 0.5 }, want: "Parsing error: 0.5" },
  ])("reqif.parseError: $name", ({ params, want }) => {
    expect(translate("en", "reqif.parseError", params)).toBe(want);
  });

  it.each([
    { text: "{a} and {a}", params: { a: 1 }, want: "1 and 1" },
    { text: "{a}{b}", params: { a: "{b}", b: "x" }, want: "{b}x" },
    {
      text: "{1x} {x1} {x_y} { x }",
      params: { "1x": "no", x1: "yes", x_y: "no", x: "no" },
      want: "{1x} yes {x_y} { x }",
    },
    { text: "{toString} {constructor}", params: {}, want: "{toString} {constructor}" },
    { text: "{n}", params: { n: null }, want: "null" },
  ])("fills $text with $params", ({ text, params, want }) => {
    expect(fillPlaceholders(text, params)).toBe(want);
  });

  it.each([
    { locale: "tr", key: "common.close", want: "Kapat" },
    { locale: "de", key: "common.close", want: "Schließen" },
    { locale: "fr", key: "common.close", want: "Close" }, // no own texts: English
    { locale: "ar", key: "studio.gapsFound", want: "{count} modeled gaps highlighted on the canvas." },
    { locale: "xx", key: "common.close", want: "Close" },
    { locale: "de", key: "no.such.key", want: "no.such.key" },
    { locale: "en", key: "toString", want: "toString" },
  ])("$locale $key → $want", ({ locale, key, want }) => {
    expect(translate(locale, key)).toBe(want);
  });
});
