// The real host in browser window mode on a fresh data folder: started once per spec file,
// with its one-time launch address, and stopped (then its folder removed) afterwards.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repoRoot } from "./paths";

export const hostBinary = join(repoRoot, "build", "bin", "talvek-studio");
export const hostBuilt = existsSync(hostBinary);

const URL_LINE =
  /Talvek V Studio browser window: (http:\/\/127\.0\.0\.1:\d+\/desktop\/\?launch_key=[0-9a-f]+)/;

export interface BrowserHost {
  /** The desktop page with the launch key; it can be traded for the cookie once. */
  launchUrl: string;
  stop(): Promise<void>;
}

export async function startBrowserHost(): Promise<BrowserHost> {
  const dataDir = await mkdtemp(join(tmpdir(), "talvek-host-e2e-"));
  const host: ChildProcess = spawn(hostBinary, ["--browser"], {
    env: { ...process.env, QUORVELIN_DESKTOP_DATA_DIR: dataDir, DISPLAY: "", WAYLAND_DISPLAY: "" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const stop = async () => {
    if (host.exitCode === null) {
      const ended = new Promise((done) => host.once("exit", done));
      host.kill("SIGTERM");
      await Promise.race([ended, new Promise((done) => setTimeout(done, 10000))]);
      if (host.exitCode === null) host.kill("SIGKILL");
    }
    await rm(dataDir, { recursive: true, force: true });
  };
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
  }).catch(async (error: unknown) => {
    await stop();
    throw error;
  });
  return { launchUrl, stop };
}
