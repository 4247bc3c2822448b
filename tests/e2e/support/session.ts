// One static server for frontend/dist and one Chromium for each test file: opened before the file's
// tests, closed after them.
import { afterAll, beforeAll } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./browser";
import { serveDist, type StaticServer } from "./static-server";

export interface DistSession {
  readonly origin: string;
  readonly browser: Browser;
}

export function useDistSession(): DistSession {
  let server: StaticServer | undefined;
  let browser: Browser | undefined;
  beforeAll(async () => {
    server = await serveDist();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  const opened = () => {
    if (server === undefined || browser === undefined) throw new Error("session used outside its tests");
    return { server, browser };
  };
  return {
    get origin() {
      return opened().server.origin;
    },
    get browser() {
      return opened().browser;
    },
  };
}
