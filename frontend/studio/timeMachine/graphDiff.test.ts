import { describe, expect, it } from "vitest";
import type { GsnGraph, GsnNode } from "../../model";
import { diffGraphs } from "./graphDiff";

function node(id: string, status?: string, interval?: [string, string], statement = `${id} holds`): GsnNode {
  return {
    id,
    revision: 1,
    kind: id.startsWith("Sn") ? "solution" : "goal",
    statement,
    uncertain_value:
      status === undefined
        ? undefined
        : {
            proof_status: status,
            interval: { lower: interval?.[0] ?? "1", upper: interval?.[1] ?? "1" },
            credal_set: [],
          },
  } as GsnNode;
}

const graph = (...nodes: GsnNode[]): Pick<GsnGraph, "nodes"> => ({ nodes });

describe("diffGraphs", () => {
  it.each([
    [
      "proven to unproven",
      node("G1", "PROVEN"),
      node("G1", "UNPROVEN"),
      "degraded",
      "Güvenlik kaybı: PROVEN ➔ UNPROVEN",
    ],
    [
      "unproven to proven",
      node("G1", "UNPROVEN"),
      node("G1", "PROVEN"),
      "improved",
      "Onarıldı: UNPROVEN ➔ PROVEN",
    ],
    [
      "no envelope counts as unproven",
      node("G1", "PROVEN"),
      node("G1"),
      "degraded",
      "Güvenlik kaybı: PROVEN ➔ UNPROVEN",
    ],
    [
      "interval shift",
      node("Sn1", "PROVEN", ["1/2", "1"]),
      node("Sn1", "PROVEN", ["3/5", "1"]),
      "modified",
      "Tolerans kayması: [1/2, 1] ➔ [3/5, 1]",
    ],
    [
      "statement edit",
      node("G1", "PROVEN"),
      node("G1", "PROVEN", undefined, "new"),
      "modified",
      "Tanım / İfade güncellendi",
    ],
    // Partial to proven is no status change: it falls through to the interval and text tests.
    ["partial to proven", node("G1", "PARTIAL"), node("G1", "PROVEN"), "unchanged", undefined],
    ["same node", node("G1", "PROVEN"), node("G1", "PROVEN"), "unchanged", undefined],
  ])("%s", (_name, before, after, status, details) => {
    const entry = diffGraphs(graph(before), graph(after)).nodeDiffs.get(before.id)!;
    expect(entry.diffStatus).toBe(status);
    expect(entry.details).toBe(details);
  });

  it("keeps both intervals as base and target values of a shift", () => {
    const entry = diffGraphs(
      graph(node("Sn1", "PROVEN", ["1/2", "1"])),
      graph(node("Sn1", "PROVEN", ["3/5", "1"])),
    ).nodeDiffs.get("Sn1")!;
    expect([entry.baseValue, entry.targetValue]).toEqual(["[1/2, 1]", "[3/5, 1]"]);
  });

  it("counts added and removed nodes, removed only in the total", () => {
    const result = diffGraphs(
      graph(node("G1", "PROVEN"), node("G2", "PROVEN")),
      graph(node("G1", "PROVEN"), node("G3")),
    );
    expect(result.nodeDiffs.get("G3")).toMatchObject({
      diffStatus: "added",
      details: "Yeni eklenen iddia / kanıt",
    });
    expect(result.nodeDiffs.get("G2")).toMatchObject({
      diffStatus: "removed",
      details: "Hedef sürümden silindi",
      nodeModel: { id: "G2" },
    });
    expect(result).toMatchObject({ addedCount: 1, removedCount: 1, unchangedCount: 1, totalChanges: 2 });
  });

  it("lets an override decide the compared status", () => {
    const result = diffGraphs(
      graph(node("G1", "PROVEN")),
      graph(node("G1", "PROVEN")),
      new Map([["G1", "UNPROVEN"]]),
    );
    expect(result).toMatchObject({ degradedCount: 1, totalChanges: 1 });
  });
});
