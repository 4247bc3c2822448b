// The real host in browser window mode on a fresh data folder: started, its launch address
// read from its output, and stopped.
import { spawn, type ChildProcess } from "node:child_process";
import { join } from "node:path";
import { repoRoot } from "./paths";

export const hostBinary = join(repoRoot, "build", "bin", "talvek-studio");
const URL_LINE =
  /Talvek V Studio browser window: (http:\/\/127\.0\.0\.1:\d+\/desktop\/\?launch_key=[0-9a-f]+)/;

export interface RunningHost {
  process: ChildProcess;
  launchUrl: string;
}

export function startHost(dataDir: string): Promise<RunningHost> {
  return new Promise((resolve, reject) => {
    const host = spawn(hostBinary, ["--browser"], {
      env: { ...process.env, QUORVELIN_DESKTOP_DATA_DIR: dataDir, DISPLAY: "", WAYLAND_DISPLAY: "" },
      stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const match = URL_LINE.exec(output);
      if (match) resolve({ process: host, launchUrl: match[1] });
    };
    host.stdout?.on("data", onData);
    host.stderr?.on("data", onData);
    host.on("exit", (code) =>
      reject(new Error(`host ended (${code}) before printing its address:\n${output}`)),
    );
    setTimeout(() => reject(new Error(`no browser window address within 30 s:\n${output}`)), 30000);
  });
}

export async function stopHost(host: RunningHost | undefined): Promise<void> {
  if (host === undefined || host.process.exitCode !== null) return;
  const ended = new Promise((done) => host.process.once("exit", done));
  host.process.kill("SIGTERM");
  await Promise.race([ended, new Promise((done) => setTimeout(done, 10000))]);
  if (host.process.exitCode === null) host.process.kill("SIGKILL");
}
