// The pages outside the studio: they load cleanly and lead to the studio.
import { describe, expect, it } from "vitest";
import { collectPageErrors, keepScreenshot } from "./support/browser";
import { useDistSession } from "./support/session";

const session = useDistSession();

describe("pages outside the studio", () => {
  it.each([
    { path: "/", heading: "Talvek V Studio", shot: "home" },
    { path: "/landing.html", heading: "Assurance cases you can check", shot: "landing" },
    { path: "/no/such/page", heading: "Page not found", shot: "not-found" },
  ])("$path shows its heading and a link to the studio", async ({ path, heading, shot }) => {
    const page = await session.browser.newPage();
    const errors = collectPageErrors(page);
    await page.goto(session.origin + path);
    await expect(page.locator("h1").textContent()).resolves.toBe(heading);
    await expect(page.locator('a[href="/studio/"]').count()).resolves.toBe(1);
    await keepScreenshot(page, `pages-${shot}`);
    expect(errors).toEqual([]);
    await page.close();
  });
});
