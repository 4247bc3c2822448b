import { describe, expect, it } from "vitest";
import { createTranslator } from "../../i18n";
import type { RunRecord } from "../../engine";
import { artifactSizeKb, runCard } from "./runCards";

const t = createTranslator("en");

const run = (patch: Partial<RunRecord>): RunRecord =>
  ({
    run_id: "run-7",
    request: { snapshot: { snapshot_id: "s", graph_digest: "d" }, operation: "gaps" },
    started_at: "2026-12-16T10:20:30Z",
    status: "completed",
    scope: "modelled_structure",
    artifact: { digest: "x", byte_length: 1536, media_type: "application/json" },
    error: null,
    ...patch,
  }) as RunRecord;

describe("run history cards", () => {
  it.each([
    [1536, 2],
    [511, 0],
    [512, 1],
    [0, 0],
  ])("%i bytes are offered as %i KB", (bytes, kb) => {
    expect(artifactSizeKb(bytes)).toBe(kb);
  });

  it("a completed gap scan", () => {
    const card = runCard(run({}), t, "en");
    const time = new Date("2026-12-16T10:20:30Z").toLocaleTimeString("en");
    expect(card).toEqual({
      runId: "run-7",
      completed: true,
      badge: "COMPLETED",
      operation: "Gap scan",
      claim: null,
      details: `ID: run-7 · Started: ${time} · Scope: modelled_structure`,
      error: null,
      download: "Download (2 KB)",
    });
  });

  it.each([
    ["simulate_change", "Fault simulation"],
    ["audit_export", "Audit export"],
    ["something_else", "Audit export"],
  ])("operation %s is named %s", (operation, name) => {
    const card = runCard(
      run({ request: { snapshot: { snapshot_id: "s", graph_digest: "d" }, operation } }),
      t,
      "en",
    );
    expect(card.operation).toBe(name);
  });

  it("a rejected run with a claim, an error and no artifact", () => {
    const card = runCard(
      run({
        status: "rejected",
        error: "unknown claim",
        artifact: null,
        request: {
          snapshot: { snapshot_id: "s", graph_digest: "d" },
          operation: "audit_export",
          claim_id: "G-1",
        },
      }),
      t,
      "en",
    );
    expect(card).toMatchObject({
      completed: false,
      badge: "REJECTED",
      claim: "[Claim: G-1]",
      error: "Error: unknown claim",
      download: null,
    });
  });
});
