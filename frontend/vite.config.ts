// Static multi-page export: every page here is embedded into the desktop host.
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

const here = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root: here,
  base: "/",
  plugins: [react()],
  build: {
    outDir: resolve(here, "dist"),
    emptyOutDir: true,
    target: "es2022",
    chunkSizeWarningLimit: 2048,
    rollupOptions: {
      input: {
        index: resolve(here, "index.html"),
        landing: resolve(here, "landing.html"),
        notFound: resolve(here, "404.html"),
        studio: resolve(here, "studio/index.html"),
        desktop: resolve(here, "desktop/index.html"),
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: [resolve(here, "test/setup.ts")],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**", "tools/**"],
    testTimeout: 20000,
    passWithNoTests: true,
  },
});
