import { describe, expect, it } from "vitest";
import type { SnapshotRecord } from "../../engine";
import {
  AUTOWARE_AEB_TEMPLATE,
  OPENPILOT_AEB_TEMPLATE,
  PUMP_REVIEW_TEMPLATE,
  type GsnGraph,
} from "../../model";
import { computeDiffResult, effectiveBase, effectiveTarget, revisionList } from "./revisions";

const t = (key: string) => key;

function snapshot(id: string, graph: GsnGraph, digest = "abcdef0123"): SnapshotRecord {
  return {
    schema_version: "talvek-snapshot/0.1",
    snapshot_id: id,
    project_id: "p",
    graph,
    graph_digest: digest,
    recorded_at: "2026-12-16T00:00:00Z",
    source_ids: [],
    origin: "imported_candidate",
  } as SnapshotRecord;
}

describe("scripted revisions of the emergency-braking graphs", () => {
  const openPilot = OPENPILOT_AEB_TEMPLATE.graph;
  it.each([
    ["R1-BASELINE", 5, 5],
    ["R2-DRIFT", 12, 12],
    ["R3-REPAIRED", 0, 0],
  ])("OpenPilot target %s: total %i, degraded %i", (target, total, degraded) => {
    const result = computeDiffResult(openPilot, [], "R1-BASELINE", target);
    expect(result.totalChanges).toBe(total);
    expect(result.degradedCount).toBe(degraded);
  });

  it("Autoware R1 degrades its goals, strategies and contexts, which carry no envelope", () => {
    const graph = AUTOWARE_AEB_TEMPLATE.graph;
    const result = computeDiffResult(graph, [], "R1-BASELINE", "R1-BASELINE");
    const degraded = [...result.nodeDiffs.values()]
      .filter((d) => d.diffStatus === "degraded")
      .map((d) => d.nodeId);
    const expected = graph.nodes
      .filter((n) => ["goal", "strategy", "context"].includes(n.kind))
      .map((n) => n.id);
    expect(degraded).toEqual(expected);
    expect(expected).toHaveLength(9);
  });

  it("lists the three scripted entries whatever the snapshots", () => {
    const ids = revisionList(openPilot, [snapshot("s1", openPilot)], t).map((e) => e.id);
    expect(ids).toEqual(["R1-BASELINE", "R2-DRIFT", "R3-REPAIRED"]);
  });
});

describe("stored snapshots", () => {
  const pump = PUMP_REVIEW_TEMPLATE.graph;

  it("labels each snapshot by revision, graph id and digest prefix", () => {
    const list = revisionList(
      { ...pump, revision: 4 },
      [snapshot("s1", { ...pump, revision: 4 }, "9f8e7d6c5b")],
      t,
    );
    expect(list).toEqual([{ id: "s1", label: `R4: ${pump.graph_id} (9f8e7d)`, revision: 4 }]);
  });

  it("a one-snapshot project compares the snapshot with itself", () => {
    const snapshots = [snapshot("s1", pump)];
    const entries = revisionList(pump, snapshots, t);
    const base = effectiveBase(entries, "");
    const target = effectiveTarget(entries, "", base);
    expect([base, target]).toEqual(["s1", "s1"]);
    expect(computeDiffResult(pump, snapshots, base, target).totalChanges).toBe(0);
  });

  it("a changed interval between two snapshots is a tolerance shift", () => {
    const first: GsnGraph = {
      ...pump,
      nodes: pump.nodes.map((n) =>
        n.uncertain_value
          ? { ...n, uncertain_value: { ...n.uncertain_value, interval: { lower: "1/2", upper: "1" } } }
          : n,
      ),
    };
    const shifted = first.nodes.findIndex((n) => n.uncertain_value !== undefined);
    const second: GsnGraph = {
      ...first,
      revision: 2,
      nodes: first.nodes.map((n, i) =>
        i === shifted
          ? { ...n, uncertain_value: { ...n.uncertain_value!, interval: { lower: "3/5", upper: "1" } } }
          : n,
      ),
    };
    const result = computeDiffResult(second, [snapshot("a", first), snapshot("b", second)], "a", "b");
    const entry = result.nodeDiffs.get(first.nodes[shifted].id)!;
    expect(entry.diffStatus).toBe("modified");
    expect(entry.details).toBe("Tolerans kayması: [1/2, 1] ➔ [3/5, 1]");
    expect(result.totalChanges).toBe(1);
  });

  it("without snapshots offers two placeholders that compare the current graph with itself", () => {
    const entries = revisionList(pump, [], t);
    expect(entries.map((e) => e.id)).toEqual(["R1-NOMINAL", "R2-MOD"]);
    expect(computeDiffResult(pump, [], "R1-NOMINAL", "R2-MOD").totalChanges).toBe(0);
  });
});

describe("effective base and target", () => {
  const entries = [
    { id: "a", label: "A", revision: 1 },
    { id: "b", label: "B", revision: 2 },
    { id: "c", label: "C", revision: 3 },
  ];
  it.each([
    ["unknown choices", "x", "y", "a", "b"],
    ["same entry for both falls back to the first other", "c", "c", "c", "a"],
    ["valid choices are kept", "b", "c", "b", "c"],
  ])("%s", (_name, chosenBase, chosenTarget, base, target) => {
    const b = effectiveBase(entries, chosenBase);
    expect(b).toBe(base);
    expect(effectiveTarget(entries, chosenTarget, b)).toBe(target);
  });

  it("an empty list gives empty ids", () => {
    expect(effectiveBase([], "a")).toBe("");
    expect(effectiveTarget([], "a", "")).toBe("");
  });
});
