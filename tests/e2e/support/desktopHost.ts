// The real host in browser window mode on a fresh data folder, for specs that drive the studio
// against the real engine. The launch key is traded for the session cookie on the first load.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { repoRoot } from "./paths";

export const hostBinary = join(repoRoot, "build", "bin", "talvek-studio");
export const hostBuilt = existsSync(hostBinary);

const URL_LINE =
  /Talvek V Studio browser window: (http:\/\/127\.0\.0\.1:\d+\/desktop\/\?launch_key=[0-9a-f]+)/;

export interface DesktopHost {
  /** Opens the desktop page: through the launch key the first time, by the cookie after that. */
  open(page: Page): Promise<void>;
  stop(): Promise<void>;
}

export async function startDesktopHost(prefix: string): Promise<DesktopHost> {
  const dataDir = await mkdtemp(join(tmpdir(), prefix));
  const host: ChildProcess = spawn(hostBinary, ["--browser"], {
    env: { ...process.env, QUORVELIN_DESKTOP_DATA_DIR: dataDir, DISPLAY: "", WAYLAND_DISPLAY: "" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const launchUrl = await new Promise<string>((resolve, reject) => {
    let output = "";
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const match = URL_LINE.exec(output);
      if (match) resolve(match[1]);
    };
    host.stdout?.on("data", onData);
    host.stderr?.on("data", onData);
    host.on("exit", (code) =>
      reject(new Error(`host ended (${code}) before printing its address:\n${output}`)),
    );
    setTimeout(() => reject(new Error(`no browser window address within 30 s:\n${output}`)), 30000);
  });
  let keyTraded = false;
  return {
    open: async (page) => {
      await page.goto(keyTraded ? `${new URL(launchUrl).origin}/desktop/` : launchUrl);
      keyTraded = true;
    },
    stop: async () => {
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
