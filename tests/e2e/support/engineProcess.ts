// The real engine binary on a fresh data folder, without the host: for specs that speak to the
// engine's HTTP API directly.
import { spawn, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repoRoot } from "./paths";

export const engineBinary = join(repoRoot, "build", "bin", "talvek-engine");

export interface RunningEngine {
  baseUrl: string;
  token: string;
  stop(): Promise<void>;
}

/** Starts the engine with its start line on stdin and waits for its "ready" line. */
export async function startEngine(): Promise<RunningEngine> {
  const dataDir = await mkdtemp(join(tmpdir(), "talvek-engine-e2e-"));
  const token = randomBytes(32).toString("hex");
  const child: ChildProcess = spawn(engineBinary, [], { stdio: ["pipe", "pipe", "pipe"] });
  child.stdin?.write(`${JSON.stringify({ data_dir: dataDir, token })}\n`);
  const port = await new Promise<number>((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error(`engine not ready: ${seen}`)), 20000);
    child.stdout?.on("data", (chunk: Buffer) => {
      seen += chunk.toString("utf8");
      const newline = seen.indexOf("\n");
      if (newline < 0) return;
      clearTimeout(timer);
      const line = JSON.parse(seen.slice(0, newline)) as { event?: string; port?: number };
      if (line.event === "ready" && typeof line.port === "number") resolve(line.port);
      else reject(new Error(`engine did not start: ${seen}`));
    });
    child.once("exit", (code) => reject(new Error(`engine exited with ${code}`)));
  });
  return {
    baseUrl: `http://127.0.0.1:${port}`,
    token,
    async stop() {
      const exited = new Promise((resolve) => child.once("exit", resolve));
      child.kill("SIGKILL");
      await exited;
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}
