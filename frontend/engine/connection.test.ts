// @vitest-environment node
import { afterEach, describe, expect, it } from "vitest";
import { engineConnection, INVALID_CONNECTION_MESSAGE } from "./connection";
import { isDesktop } from "./host-bridge";
import type { EngineConnection } from "./records/connection";
import { enterDesktopHost, leaveDesktopHost } from "./test-support/host";

const g = globalThis as unknown as Record<string, unknown>;

afterEach(leaveDesktopHost);

describe("isDesktop", () => {
  it.each<[string, Record<string, unknown>, boolean]>([
    ["nothing injected", {}, false],
    ["marker flag", { __TALVEK_DESKTOP__: true }, true],
    ["marker flag not exactly true", { __TALVEK_DESKTOP__: "yes" }, false],
    ["internal bridge object", { __TALVEK_HOST_INTERNALS__: {} }, true],
    ["public bridge object", { __TALVEK_HOST__: { invoke() {} } }, true],
    ["bridge that is not an object", { __TALVEK_HOST__: "bridge" }, false],
    ["null bridge", { __TALVEK_HOST_INTERNALS__: null }, false],
  ])("%s", (_name, globals, expected) => {
    Object.assign(g, globals);
    expect(isDesktop()).toBe(expected);
  });

  it("answers false when the test itself throws", () => {
    Object.defineProperty(g, "__TALVEK_DESKTOP__", {
      configurable: true,
      get() {
        throw new Error("hostile page");
      },
    });
    expect(isDesktop()).toBe(false);
  });
});

describe("engineConnection", () => {
  const ready = (base_url: string | null, token: string | null = "tok"): EngineConnection => ({
    status: "ready",
    base_url,
    token,
    error: null,
  });

  it.each<[string, EngineConnection]>([
    ["port 0", ready("http://127.0.0.1:0")],
    ["a host name", ready("http://localhost:4100")],
    ["another address", ready("http://127.0.0.2:4100")],
    ["https", ready("https://127.0.0.1:4100")],
    ["a trailing slash", ready("http://127.0.0.1:4100/")],
    ["a path", ready("http://127.0.0.1:4100/v1")],
    ["a six-digit port", ready("http://127.0.0.1:100000")],
    ["a leading zero", ready("http://127.0.0.1:04100")],
    ["no address", ready(null)],
    ["an empty token", ready("http://127.0.0.1:4100", "")],
    ["no token", ready("http://127.0.0.1:4100", null)],
  ])("rejects a ready record with %s", async (_name, record) => {
    enterDesktopHost(record);
    await expect(engineConnection()).rejects.toThrow(INVALID_CONNECTION_MESSAGE);
  });

  it.each(["http://127.0.0.1:1", "http://127.0.0.1:4100", "http://127.0.0.1:99999"])(
    "accepts %s",
    async (baseUrl) => {
      const record = ready(baseUrl);
      enterDesktopHost(record);
      await expect(engineConnection()).resolves.toEqual(record);
    },
  );

  it("reads a record the bridge hands over as JSON text", async () => {
    const record = ready("http://127.0.0.1:4100");
    enterDesktopHost(async () => JSON.stringify(record) as unknown as EngineConnection);
    await expect(engineConnection()).resolves.toEqual(record);
  });

  it("returns a record that is not ready without any check", async () => {
    const record: EngineConnection = {
      status: "failed",
      base_url: "https://evil.example/",
      token: "",
      error: "Motor durdu",
    };
    enterDesktopHost(record);
    await expect(engineConnection()).resolves.toEqual(record);
  });

  it("answers the web demo connection outside the host without asking anyone", async () => {
    await expect(engineConnection()).resolves.toEqual({
      status: "ready",
      base_url: null,
      token: null,
      error: null,
    });
  });

  it("passes a bridge failure on while still inside the host", async () => {
    enterDesktopHost(() => Promise.reject(new Error("bridge refused")));
    await expect(engineConnection()).rejects.toThrow("bridge refused");
  });

  it("falls back to the web demo connection when the host vanished during the call", async () => {
    enterDesktopHost(async () => {
      leaveDesktopHost();
      throw new Error("bridge gone");
    });
    await expect(engineConnection()).resolves.toMatchObject({ status: "ready", base_url: null });
  });
});
