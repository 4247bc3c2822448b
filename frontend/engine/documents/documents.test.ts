// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import type { GsnEdge, GsnGraph, GsnNode } from "../../model";
import { runArtifactFileName } from "./artifact-name";
import { gapSetOf } from "./gap-set";
import { asImpactArtifact, impactCounts } from "./impact";
import { allowedSignoffActions, signoffStatusOf } from "./signoff-view";
import { localStagedSnapshot, mergeStagedGraph } from "./staged-snapshot";

afterEach(() => vi.useRealTimers());

describe("gapSetOf", () => {
  it("unites claims, both ends of stale evidence and every cycle node", () => {
    const report = {
      claims_without_evidence: [{ node_id: "G-1" }],
      stale_evidence: [{ evidence: { node_id: "Sn-1" }, current_target: { node_id: "G-2" } }],
      freshness_unknown: [{}],
      support_cycles: [{ node_ids: ["S-1", "G-1", "S-2"] }],
    };
    expect([...gapSetOf(report)].sort()).toEqual(["G-1", "G-2", "S-1", "S-2", "Sn-1"]);
  });

  it.each<[string, unknown]>([
    ["no report", undefined],
    ["missing lists", {}],
    [
      "lists of junk",
      {
        claims_without_evidence: [null, 3, {}],
        stale_evidence: [null, { evidence: 1 }],
        support_cycles: [null, { node_ids: "G" }],
      },
    ],
  ])("tolerates %s", (_name, report) => {
    expect(gapSetOf(report as never).size).toBe(0);
  });
});

describe("asImpactArtifact", () => {
  const claims = [
    { claim: { node_id: "G-OP-001" }, after: { value: "891/1000" } },
    { claim: { node_id: "G-OP-003" }, after: { value: null } },
  ];

  it("accepts the exact format and counts missing values", () => {
    const artifact = asImpactArtifact({ format: "capa-exact/1", payload: { affected_claims: claims } });
    expect(artifact).not.toBeNull();
    expect(impactCounts(artifact!)).toEqual({ affected: 2, missingValues: 1 });
  });

  it.each<[string, unknown]>([
    ["another format", { format: "capa-exact/2", payload: { affected_claims: claims } }],
    ["no claim list", { format: "capa-exact/1", payload: {} }],
    ["no payload", { format: "capa-exact/1" }],
    ["a gaps report", { claims_without_evidence: [] }],
    ["text", "capa-exact/1"],
  ])("rejects %s", (_name, value) => {
    expect(asImpactArtifact(value)).toBeNull();
  });
});

describe("staged snapshot", () => {
  const node = (id: string, statement = id): GsnNode => ({ id, revision: 1, kind: "goal", statement });
  const edge = (id: string): GsnEdge => ({
    id,
    revision: 1,
    kind: "supported_by",
    source: { node_id: "G-1", revision: 1 },
    target: { node_id: "G-2", revision: 1 },
  });
  const current: GsnGraph = {
    schema_version: "0.5",
    graph_id: "g-main",
    revision: 7,
    nodes: [node("G-1"), node("G-2")],
    edges: [edge("E-1")],
  };

  it("replaces same-id elements in place and appends new ones", () => {
    const merged = mergeStagedGraph(
      current,
      [node("G-3"), node("G-1", "edited")],
      [edge("E-1"), edge("E-2")],
    );
    expect(merged).toMatchObject({ schema_version: "0.5", graph_id: "g-main", revision: 8 });
    expect(merged.nodes.map((n) => [n.id, n.statement])).toEqual([
      ["G-1", "edited"],
      ["G-2", "G-2"],
      ["G-3", "G-3"],
    ]);
    expect(merged.edges.map((e) => e.id)).toEqual(["E-1", "E-2"]);
    expect(current.nodes[0]!.statement).toBe("G-1");
  });

  it("starts a staged graph when there is none", () => {
    const merged = mergeStagedGraph(null, [node("SG-AEB-01"), node("SG-AEB-01", "again")], []);
    expect(merged).toMatchObject({ graph_id: "reqif_staged_graph", revision: 2 });
    expect(merged.nodes.map((n) => n.statement)).toEqual(["again"]);
  });

  it("names the snapshot after the current time, with the fallback project id", () => {
    vi.useFakeTimers({ now: Date.UTC(2026, 11, 15, 12, 0, 0, 250) });
    const snapshot = localStagedSnapshot(undefined, mergeStagedGraph(null, [], []));
    expect(snapshot).toMatchObject({
      snapshot_id: `snap-${Date.now()}`,
      project_id: "proj-reqif",
      graph_digest: `reqif-${Date.now()}`,
      recorded_at: "2026-12-15T12:00:00.250Z",
      source_ids: [],
      origin: "imported_candidate",
    });
  });
});

describe("sign-off display rules", () => {
  it.each<[unknown, string]>([
    ["IN_REVIEW", "IN_REVIEW"],
    ["INVALIDATED", "INVALIDATED"],
    ["ARCHIVED", "DRAFT"],
    [undefined, "DRAFT"],
  ])("status %s shows as %s", (status, shown) => {
    expect(signoffStatusOf({ policy: { current_signoff_status: status } } as never)).toBe(shown);
  });

  it("treats a missing action list as read-only", () => {
    expect(allowedSignoffActions({})).toEqual(["VIEW"]);
    expect(allowedSignoffActions({ allowed_actions: [] })).toEqual([]);
  });
});

it.each<[string, string]>([
  ["application/zip", "run-r1.zip"],
  ["application/json", "run-r1.json"],
])("run artifact of %s is saved as %s", (media_type, name) => {
  expect(runArtifactFileName({ run_id: "r1", artifact: { digest: "d", byte_length: 1, media_type } })).toBe(
    name,
  );
});
