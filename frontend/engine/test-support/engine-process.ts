// Starts the real local engine for end-to-end client tests: the start line on standard input,
// then waits for the readiness line on standard output.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const repositoryRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

/** The engine binary the build places in build/bin (TALVEK_ENGINE_BIN overrides). */
export const ENGINE_BINARY = process.env.TALVEK_ENGINE_BIN ?? join(repositoryRoot, "build/bin/talvek-engine");
export const engineBinaryExists = existsSync(ENGINE_BINARY);

export interface RunningEngine {
  baseUrl: string;
  token: string;
  /** Sends "shutdown" and waits for the process to end; returns its exit code. */
  stop(): Promise<number | null>;
}

export async function startEngineProcess(timeoutMs = 15_000): Promise<RunningEngine> {
  const dataDir = mkdtempSync(join(tmpdir(), "talvek-engine-"));
  const token = randomBytes(32).toString("hex");
  const child: ChildProcessWithoutNullStreams = spawn(ENGINE_BINARY, [], { stdio: ["pipe", "pipe", "pipe"] });
  const exited = new Promise<number | null>((done) => child.once("exit", (code) => done(code)));
  child.stdin.write(`${JSON.stringify({ data_dir: dataDir, token })}\n`);

  const port = await new Promise<number>((ready, fail) => {
    const timer = setTimeout(() => fail(new Error("engine did not report ready")), timeoutMs);
    const lines = createInterface({ input: child.stdout });
    lines.on("line", (line) => {
      try {
        const event = JSON.parse(line) as { event?: string; port?: number };
        if (event.event === "ready" && typeof event.port === "number") {
          clearTimeout(timer);
          ready(event.port);
        }
      } catch {
        // Not a protocol line.
      }
    });
    void exited.then((code) => fail(new Error(`engine exited with ${String(code)} before ready`)));
  });

  return {
    baseUrl: `http://127.0.0.1:${port}`,
    token,
    async stop() {
      child.stdin.end("shutdown\n");
      const code = await exited;
      rmSync(dataDir, { recursive: true, force: true });
      return code;
    },
  };
}
