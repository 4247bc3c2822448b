// @vitest-environment node
// The demo audit export byte for byte, and read back by an independent ZIP reader (Info-ZIP).
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { demoAuditExport, demoAuditExportManifest } from "./audit-export";
import { crc32 } from "./crc32";
import { storedZip } from "./stored-zip";

const dirs: string[] = [];
afterEach(() => dirs.splice(0).forEach((d) => rmSync(d, { recursive: true, force: true })));

function writeTemp(bytes: Uint8Array): string {
  const dir = mkdtempSync(join(tmpdir(), "talvek-zip-"));
  dirs.push(dir);
  const path = join(dir, "export.zip");
  writeFileSync(path, bytes);
  return path;
}

describe("crc32", () => {
  it.each<[string, number]>([
    ["", 0x00000000],
    ["a", 0xe8b7be43],
    ["123456789", 0xcbf43926],
    ["The quick brown fox jumps over the lazy dog", 0x414fa339],
  ])("of %j", (text, expected) => {
    expect(crc32(new TextEncoder().encode(text))).toBe(expected);
  });
});

describe("demo audit export", () => {
  it("lays out 124 + n bytes at the fixed offsets", () => {
    const zip = demoAuditExport("autoware-aeb-first-run", "demo-run-audit_export-1");
    const n = zip.length - 124;
    const content = zip.subarray(43, 43 + n);
    const manifest = JSON.parse(new TextDecoder().decode(content)) as Record<string, unknown>;
    const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
    const u16 = (o: number) => view.getUint16(o, true);
    const u32 = (o: number) => view.getUint32(o, true);
    const crc = crc32(content);
    const name = (o: number) => new TextDecoder().decode(zip.subarray(o, o + 13));

    expect(manifest.run_id).toBe("demo-run-audit_export-1");
    // local header
    expect([u32(0), u16(4), u16(6), u16(8), u16(10), u16(12)]).toEqual([0x04034b50, 20, 0, 0, 0, 0]);
    expect([u32(14), u32(18), u32(22), u16(26), u16(28), name(30)]).toEqual([
      crc,
      n,
      n,
      13,
      0,
      "manifest.json",
    ]);
    // central header at 43 + n
    const c = 43 + n;
    expect([u32(c), u16(c + 4), u16(c + 6), u16(c + 8), u16(c + 10), u16(c + 12), u16(c + 14)]).toEqual([
      0x02014b50, 20, 20, 0, 0, 0, 0,
    ]);
    expect([u32(c + 16), u32(c + 20), u32(c + 24), u16(c + 28)]).toEqual([crc, n, n, 13]);
    expect([
      u16(c + 30),
      u16(c + 32),
      u16(c + 34),
      u16(c + 36),
      u32(c + 38),
      u32(c + 42),
      name(c + 46),
    ]).toEqual([0, 0, 0, 0, 0, 0, "manifest.json"]);
    // end record at 102 + n
    const e = 102 + n;
    expect([
      u32(e),
      u16(e + 4),
      u16(e + 6),
      u16(e + 8),
      u16(e + 10),
      u32(e + 12),
      u32(e + 16),
      u16(e + 20),
    ]).toEqual([0x06054b50, 0, 0, 1, 1, 59, 43 + n, 0]);
  });

  it("holds the manifest as two-space JSON with its keys in order", () => {
    const zip = demoAuditExport("p1", "r1");
    const text = new TextDecoder().decode(zip.subarray(43, zip.length - 81));
    const manifest = JSON.parse(text) as Record<string, unknown>;
    expect(text).toBe(JSON.stringify(manifest, null, 2));
    expect(Object.keys(manifest)).toEqual([
      "schema_version",
      "project_id",
      "run_id",
      "exported_at",
      "standard",
      "profile",
      "claim_id",
      "trusted",
      "scope",
      "rules",
      "assurance_summary",
      "disclaimer",
    ]);
    expect(manifest).toMatchObject({
      ...demoAuditExportManifest("p1", "r1"),
      exported_at: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/),
    });
  });

  it("is read back intact by unzip, with a matching CRC", () => {
    const zip = demoAuditExport("pümp-review/ü", "demo-run-audit_export-9");
    const path = writeTemp(zip);
    execFileSync("unzip", ["-tq", path]);
    expect(execFileSync("unzip", ["-Z1", path], { encoding: "utf8" }).trim()).toBe("manifest.json");
    const extracted = execFileSync("unzip", ["-p", path, "manifest.json"]);
    expect(JSON.parse(extracted.toString("utf8"))).toMatchObject({
      project_id: "pümp-review/ü",
      trusted: false,
    });
  });

  it("lets unzip detect a corrupted byte", () => {
    const zip = storedZip("manifest.json", new TextEncoder().encode('{"a":1}'));
    zip[30 + 13 + 2] ^= 0x01;
    const path = writeTemp(zip);
    expect(() => execFileSync("unzip", ["-tq", path], { stdio: "pipe" })).toThrow();
  });
});
