// Saving goes through the page's download facility; jsdom has no object URLs, so the test
// provides them and watches the order: create, click, revoke.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { downloadArtifactBlob } from "./operations/runs";

const events: string[] = [];
let saved: { name: string; href: string; blob: Blob } | undefined;

beforeEach(() => {
  events.length = 0;
  saved = undefined;
  let lastBlob: Blob | undefined;
  URL.createObjectURL = vi.fn((blob: Blob) => {
    lastBlob = blob;
    events.push("create");
    return "blob:talvek/1";
  });
  URL.revokeObjectURL = vi.fn((url: string) => events.push(`revoke ${url}`));
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    events.push("click");
    saved = { name: this.download, href: this.href, blob: lastBlob! };
  });
});
afterEach(() => vi.restoreAllMocks());

describe("downloadArtifactBlob in web demo mode", () => {
  it.each<[string | undefined, string]>([
    [undefined, "talvek-v-audit-autoware-aeb-first-run-G-OP-001.zip"],
    ["run-demo.zip", "run-demo.zip"],
  ])("saves the demo audit export (given name %s) and releases the handle", async (given, expected) => {
    await downloadArtifactBlob("autoware-aeb-first-run", "run-from-engine", given);
    expect(events).toEqual(["create", "click", "revoke blob:talvek/1"]);
    expect(saved!.name).toBe(expected);
    expect(saved!.blob.type).toBe("application/zip");
    const bytes = new Uint8Array(await saved!.blob.arrayBuffer());
    expect(bytes.length).toBeGreaterThan(124);
    expect(document.querySelectorAll("a")).toHaveLength(0);
  });
});
