// End-to-end specs: real Chromium driven by playwright-core against the built documents.
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const here = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root: here,
  test: {
    environment: "node",
    include: ["**/*.e2e.ts"],
    testTimeout: 60000,
    hookTimeout: 60000,
    // One browser at a time: the machine has two cores and the host tests need one.
    fileParallelism: false,
  },
});
