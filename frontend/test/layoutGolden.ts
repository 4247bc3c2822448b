// The golden layout file shared with the engine's drawing tests: graphs and the positions both
// layouts must give them. Tests read it; TALVEK_WRITE_GOLDEN=1 lets the golden test rewrite it.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import type { GsnGraph } from "../model";

export const FIXTURES_DIR = fileURLToPath(new URL("../../tests/fixtures/", import.meta.url));
const GOLDEN_PATH = `${FIXTURES_DIR}layout/golden.json`;

export interface GoldenCase {
  name: string;
  why?: string;
  /** A reference project whose graph this case copies. */
  template?: string;
  graph?: GsnGraph;
  /** Relative to tests/fixtures. */
  graph_file?: string;
  roots?: string[];
  positions?: Record<string, [number, number]>;
}

export interface GoldenLayout {
  about: string;
  metrics: Record<string, number>;
  cases: GoldenCase[];
}

export function readGolden(): GoldenLayout {
  return JSON.parse(readFileSync(GOLDEN_PATH, "utf8")) as GoldenLayout;
}

export function readFixtureGraph(relative: string): GsnGraph {
  return JSON.parse(readFileSync(`${FIXTURES_DIR}${relative}`, "utf8")) as GsnGraph;
}

export function caseGraph(entry: GoldenCase): GsnGraph {
  if (entry.graph !== undefined) return entry.graph;
  if (entry.graph_file !== undefined) return readFixtureGraph(entry.graph_file);
  throw new Error(`golden case ${entry.name} has no graph`);
}

/** Pretty JSON with each position on one line, so a changed card shows as one changed line. */
export function writeGolden(golden: GoldenLayout): void {
  const text = JSON.stringify(golden, null, 2).replace(/\[\n\s+(-?[\d.]+),\n\s+(-?[\d.]+)\n\s+\]/g, "[$1, $2]");
  writeFileSync(GOLDEN_PATH, `${text}\n`);
}
