// Client-side reading of a GSN graph file before it is committed as a snapshot: JSON shape
// checks, defaults for schema and revision, and the SHA-256 fingerprint of the exact bytes.
import type { GsnGraph } from "../../model";

export type GraphFileError =
  | "ingest.invalidJson"
  | "ingest.invalidObject"
  | "ingest.missingNodes"
  | "ingest.missingEdges"
  | "ingest.fileReadFailed";

export type GraphParse = { ok: true; graph: GsnGraph } | { ok: false; error: GraphFileError };

export function parseGraphText(text: string, expectedRevision: number): GraphParse {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { ok: false, error: "ingest.invalidJson" };
  }
  if (value === null || typeof value !== "object") return { ok: false, error: "ingest.invalidObject" };
  // A JSON list is an object here: it fails on its missing nodes, not as a non-object.
  const record = value as Record<string, unknown>;
  if (!Array.isArray(record.nodes)) return { ok: false, error: "ingest.missingNodes" };
  if (!Array.isArray(record.edges)) return { ok: false, error: "ingest.missingEdges" };
  const schema = record.schema_version;
  const schemaMissing = schema === undefined || schema === null || schema === "";
  const graph = {
    ...record,
    schema_version: schemaMissing ? "0.5" : schema,
    revision: record.revision === undefined ? expectedRevision : record.revision,
  } as unknown as GsnGraph;
  return { ok: true, graph };
}

export function formatFileSize(bytes: number): string {
  return `${Math.round(bytes / 1024)} KB`;
}

export async function sha256Hex(bytes: BufferSource): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", bytes);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

export interface GraphFileReading {
  name: string;
  size: number;
  fingerprint: string | null;
  result: GraphParse;
}

/** Reads, fingerprints and checks one file; any reading or hashing fault is one message. */
export async function readGraphFile(
  file: Pick<File, "name" | "size" | "text">,
  expectedRevision: number,
): Promise<GraphFileReading> {
  const base = { name: file.name, size: file.size };
  try {
    const text = await file.text();
    const fingerprint = await sha256Hex(new TextEncoder().encode(text));
    return { ...base, fingerprint, result: parseGraphText(text, expectedRevision) };
  } catch {
    return { ...base, fingerprint: null, result: { ok: false, error: "ingest.fileReadFailed" } };
  }
}
