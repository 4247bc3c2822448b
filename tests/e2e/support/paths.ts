import { fileURLToPath } from "node:url";
import { resolve } from "node:path";

export const repoRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../../..");
export const distDir = resolve(repoRoot, "frontend/dist");
export const artifactsDir = resolve(repoRoot, "build/test-artifacts");
export const fixturesDir = resolve(repoRoot, "tests/fixtures");
