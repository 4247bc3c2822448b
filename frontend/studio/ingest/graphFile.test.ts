import { describe, expect, it } from "vitest";
import { formatFileSize, parseGraphText, readGraphFile, sha256Hex } from "./graphFile";

describe("graph file validation", () => {
  it.each([
    ["not json {", "ingest.invalidJson"],
    ["", "ingest.invalidJson"],
    ["null", "ingest.invalidObject"],
    ["42", "ingest.invalidObject"],
    ['"text"', "ingest.invalidObject"],
    // a list is rejected for its missing nodes, not as a non-object
    ["[1, 2]", "ingest.missingNodes"],
    ['{"edges": []}', "ingest.missingNodes"],
    ['{"nodes": {}, "edges": []}', "ingest.missingNodes"],
    ['{"nodes": []}', "ingest.missingEdges"],
    ['{"nodes": [], "edges": "none"}', "ingest.missingEdges"],
  ])("%j is rejected with %s", (text, error) => {
    expect(parseGraphText(text, 3)).toEqual({ ok: false, error });
  });

  it("fills a missing schema and revision from the defaults and keeps everything else", () => {
    const parsed = parseGraphText(
      '{"graph_id": "g", "nodes": [{"id": "X", "kind": "weird"}], "edges": [{"id": "e"}], "extra": 1}',
      4,
    );
    expect(parsed).toEqual({
      ok: true,
      graph: {
        graph_id: "g",
        schema_version: "0.5",
        revision: 4,
        nodes: [{ id: "X", kind: "weird" }],
        edges: [{ id: "e" }],
        extra: 1,
      },
    });
  });

  it.each([
    ['{"schema_version": "", "nodes": [], "edges": []}', "0.5"],
    ['{"schema_version": "0.4", "nodes": [], "edges": []}', "0.4"],
    ['{"schema_version": "9.9", "nodes": [], "edges": []}', "9.9"],
  ])("schema of %s becomes %s", (text, schema) => {
    const parsed = parseGraphText(text, 1);
    expect(parsed.ok && parsed.graph.schema_version).toBe(schema);
  });

  it("keeps a revision the file declares", () => {
    const parsed = parseGraphText('{"revision": 7, "nodes": [], "edges": []}', 2);
    expect(parsed.ok && parsed.graph.revision).toBe(7);
  });

  it.each([
    [1536, "2 KB"],
    [511, "0 KB"],
    [512, "1 KB"],
    [0, "0 KB"],
  ])("%i bytes show as %s", (bytes, text) => expect(formatFileSize(bytes)).toBe(text));
});

describe("reading a graph file", () => {
  it("fingerprints the UTF-8 bytes with SHA-256", async () => {
    expect(await sha256Hex(new TextEncoder().encode("abc"))).toBe(
      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    );
    const text = '{"nodes": [], "edges": [], "note": "ğ"}';
    const reading = await readGraphFile({ name: "g.json", size: 1536, text: async () => text }, 1);
    expect(reading.fingerprint).toBe(await sha256Hex(new TextEncoder().encode(text)));
    expect(reading.fingerprint).toMatch(/^[0-9a-f]{64}$/);
    expect(reading).toMatchObject({ name: "g.json", size: 1536, result: { ok: true } });
  });

  it("turns a reading failure into the read-failed message", async () => {
    const reading = await readGraphFile(
      { name: "g.json", size: 3, text: () => Promise.reject(new Error("io")) },
      1,
    );
    expect(reading.result).toEqual({ ok: false, error: "ingest.fileReadFailed" });
    expect(reading.fingerprint).toBeNull();
  });
});
