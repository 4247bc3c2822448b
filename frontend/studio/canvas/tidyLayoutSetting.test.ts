import { describe, expect, it } from "vitest";
import { readTidyLayout, tidyLayoutKey, writeTidyLayout } from "./tidyLayoutSetting";

function memoryStorage() {
  const items = new Map<string, string>();
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  };
}

describe("Tidy layout setting", () => {
  it("is off until switched on, and remembered per project", () => {
    const storage = memoryStorage();
    expect(readTidyLayout(storage, "p1")).toBe(false);
    writeTidyLayout(storage, "p1", true);
    expect(readTidyLayout(storage, "p1")).toBe(true);
    expect(readTidyLayout(storage, "p2")).toBe(false);
    writeTidyLayout(storage, "p1", false);
    expect(storage.items.has(tidyLayoutKey("p1"))).toBe(false);
  });

  it("falls back to off when there is no project or the storage refuses", () => {
    const refusing = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
      removeItem: () => {},
    };
    expect(readTidyLayout(memoryStorage(), null)).toBe(false);
    expect(readTidyLayout(refusing, "p1")).toBe(false);
    expect(() => writeTidyLayout(refusing, "p1", true)).not.toThrow();
  });
});
