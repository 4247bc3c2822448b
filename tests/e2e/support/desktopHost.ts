// The real host in browser window mode on a fresh data folder: it starts the real engine, and
// the desktop page is opened through its one-time launch key, then by the cookie.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { repoRoot } from "./paths";

export const hostBinary = join(repoRoot, "build", "bin", "talvek-studio");
const URL_LINE =
  /Talvek V Studio browser window: (http:\/\/127\.0\.0\.1:\d+\/desktop\/\?launch_key=[0-9a-f]+)/;

export interface DesktopHost {
  /** Opens the desktop page; one browser context per host, the key is traded once. */
  open(page: Page): Promise<void>;
  stop(): Promise<void>;
}

export async function startDesktopHost(): Promise<DesktopHost> {
  const dataDir = await mkdtemp(join(tmpdir(), "talvek-workbench-e2e-"));
  const host: ChildProcess = spawn(hostBinary, ["--browser"], {
    env: { ...process.env, QUORVELIN_DESKTOP_DATA_DIR: dataDir, DISPLAY: "", WAYLAND_DISPLAY: "" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const launchUrl = await new Promise<string>((resolve, reject) => {
    let output = "";
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const match = URL_LINE.exec(output);
      if (match) resolve(match[1]!);
    };
    host.stdout?.on("data", onData);
    host.stderr?.on("data", onData);
    host.on("exit", (code) =>
      reject(new Error(`host ended (${code}) before printing its address:\n${output}`)),
    );
    setTimeout(() => reject(new Error(`no browser window address within 30 s:\n${output}`)), 30000);
  });
  let traded = false;
  return {
    async open(page) {
      await page.goto(traded ? `${new URL(launchUrl).origin}/desktop/` : launchUrl);
      traded = true;
    },
    async stop() {
      if (host.exitCode === null) {
        const ended = new Promise((done) => host.once("exit", done));
        host.kill("SIGTERM");
        await Promise.race([ended, new Promise((done) => setTimeout(done, 10000))]);
        if (host.exitCode === null) host.kill("SIGKILL");
      }
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}
