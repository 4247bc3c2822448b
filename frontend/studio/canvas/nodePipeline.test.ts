import { describe, expect, it } from "vitest";
import type { LayoutEdge, LayoutNode } from "../../model";
import { applyNodePipeline, NOMINAL_SCENARIO, type PipelineScenario } from "./nodePipeline";

function node(id: string, kind: string, declared?: string): LayoutNode {
  return {
    id,
    type: "gsnStudio",
    position: { x: 0, y: 0 },
    data: {
      model: {
        id,
        revision: 1,
        kind,
        statement: id,
        ...(declared
          ? {
              uncertain_value: {
                interval: { lower: "1", upper: "1" },
                credal_set: [],
                proof_status: declared as "PROVEN",
              },
            }
          : {}),
      },
      status: declared ?? "UNKNOWN",
      hasGap: false,
      isRoot: false,
      isClaim: kind === "goal",
      isFocused: false,
      isDimmed: false,
      isSelected: false,
      onSelect: () => undefined,
    },
  };
}

function edge(source: string, target: string): LayoutEdge {
  return {
    id: `${source}-${target}`,
    source,
    target,
    sourceHandle: "bottom",
    targetHandle: "top",
    animated: false,
    style: { stroke: "#71717A", strokeWidth: 2, opacity: 1 },
    data: { kind: "supported_by" },
  };
}

const statuses = (nodes: LayoutNode[]) => Object.fromEntries(nodes.map((n) => [n.id, n.data.status]));
const run = (
  nodes: LayoutNode[],
  edges: LayoutEdge[],
  graphId: string,
  scenario: Partial<PipelineScenario> = {},
  gaps: string[] = [],
) => applyNodePipeline({ nodes, edges }, graphId, new Set(gaps), { ...NOMINAL_SCENARIO, ...scenario }, null);

describe("node pipeline", () => {
  it("leaves an ordinary graph untouched in the nominal scenario", () => {
    const nodes = [node("G", "goal", "PROVEN"), node("Sn", "solution")];
    const edges = [edge("G", "Sn")];
    const out = run(nodes, edges, "any-graph");
    expect(out.nodes).toEqual(nodes);
    expect(out.edges).toEqual(edges);
  });

  it("marks every non-context node of the servo preview UNPROVEN", () => {
    const out = run(
      [node("G", "goal"), node("C", "context"), node("Sn", "solution", "PROVEN")],
      [],
      "synthetic-servo-reference-preview",
    );
    expect(statuses(out.nodes)).toEqual({ G: "UNPROVEN", C: "UNKNOWN", Sn: "UNPROVEN" });
  });

  it("shows the phase-2 STO path as UNPROVEN and highlights edges inside the STO set", () => {
    const ids = [
      "G-NONLINEAR-SERVO-SAFE",
      "S-SIMPLEX-HARDWARE-CAGE",
      "G-SIMPLEX-CERT",
      "Sn-STO-INTERLOCK",
      "Sn-SIMPLEX-RTA",
    ];
    const nodes = ids.map((id) => node(id, id.startsWith("Sn") ? "solution" : "goal"));
    const edges = [edge("G-SIMPLEX-CERT", "Sn-STO-INTERLOCK"), edge("G-SIMPLEX-CERT", "Sn-SIMPLEX-RTA")];
    const sto = run(nodes, edges, "nonlinear-servo-phase2-unchecked", { phase2DisplayMode: "sto" });
    expect(statuses(sto.nodes)["Sn-SIMPLEX-RTA"]).toBe("UNKNOWN");
    expect(statuses(sto.nodes)["G-SIMPLEX-CERT"]).toBe("UNPROVEN");
    expect(sto.nodes.filter((n) => n.data.phase2Display === "sto").map((n) => n.id)).toEqual([
      "G-NONLINEAR-SERVO-SAFE",
      "Sn-STO-INTERLOCK",
    ]);
    expect(sto.edges.map((e) => [e.animated, e.style.stroke])).toEqual([
      [true, "#ef4444"],
      [false, "#71717A"],
    ]);

    const fallback = run(nodes, edges, "nonlinear-servo-phase2-unchecked", { phase2DisplayMode: "fallback" });
    expect(fallback.nodes.find((n) => n.id === "Sn-SIMPLEX-RTA")!.data.phase2Display).toBe("fallback");
    expect(fallback.edges.map((e) => [e.animated, e.style.stroke, e.style.strokeWidth])).toEqual([
      [false, "#71717A", 2],
      [true, "#f59e0b", 3],
    ]);
  });

  it("confirms the Autoware baseline except for gaps and declared non-proven nodes", () => {
    const nodes = [
      node("G-OP-001", "goal"),
      node("G-OP-003", "goal"),
      node("Sn-DECEL-LIMIT", "solution", "PARTIAL"),
      node("G-OP-002", "goal"),
    ];
    const gid = "synthetic-autoware-aeb-first-run";
    expect(statuses(run(nodes, [], gid, { autowareBaselinePassed: true }, ["G-OP-003"]).nodes)).toEqual({
      "G-OP-001": "PROVEN",
      "G-OP-003": "UNKNOWN",
      "Sn-DECEL-LIMIT": "PARTIAL",
      "G-OP-002": "UNKNOWN",
    });
    expect(statuses(run(nodes, [], "other", { autowareBaselinePassed: true }).nodes)["G-OP-001"]).toBe(
      "UNKNOWN",
    );
  });

  it("invalidates the breach chain unless the repair overlay is active", () => {
    const nodes = [
      node("G-OP-001", "goal", "PROVEN"),
      node("Sn-RADAR", "solution", "PROVEN"),
      node("Sn-CAM", "solution", "PROVEN"),
    ];
    const edges = [edge("G-OP-001", "Sn-RADAR"), edge("G-OP-001", "Sn-CAM"), edge("X", "Y")];
    const breach = run(nodes, edges, "g", { stoppingBreach: true });
    expect(statuses(breach.nodes)).toEqual({
      "G-OP-001": "UNPROVEN",
      "Sn-RADAR": "UNPROVEN",
      "Sn-CAM": "PROVEN",
    });
    expect(breach.edges.map((e) => e.animated)).toEqual([true, true, false]);
    expect(breach.edges[0].style).toMatchObject({ stroke: "#EF4444", strokeWidth: 3.5, opacity: 1 });
    expect(
      statuses(run(nodes, edges, "g", { stoppingBreach: true, repairOverlayActive: true }).nodes)["G-OP-001"],
    ).toBe("PROVEN");
  });

  it("invalidates the faulted evidence and its claims for an Autoware fault, overriding the baseline", () => {
    const nodes = [
      node("G-OP-001", "goal"),
      node("G-OP-003", "goal"),
      node("Sn-FRICTION", "solution", "PROVEN"),
      node("Sn-DECEL-LIMIT", "solution", "PROVEN"),
    ];
    const out = run(nodes, [], "synthetic-autoware-aeb-first-run", {
      autowareBaselinePassed: true,
      autowareFaultNodeId: "Sn-FRICTION",
    });
    expect(statuses(out.nodes)).toEqual({
      "G-OP-001": "UNPROVEN",
      "G-OP-003": "UNPROVEN",
      "Sn-FRICTION": "UNPROVEN",
      "Sn-DECEL-LIMIT": "PROVEN",
    });
  });

  it("annotates diff status and dims unchanged nodes and edges in changed-only mode", () => {
    const nodes = [node("A", "goal"), node("B", "solution"), node("C", "solution")];
    const edges = [edge("A", "B"), edge("A", "C")];
    const entries = new Map([["B", { status: "degraded", details: "interval shrank" }]]);
    const all = applyNodePipeline({ nodes, edges }, "g", new Set(), NOMINAL_SCENARIO, {
      entries,
      changedOnly: false,
    });
    expect(all.nodes.map((n) => n.data.diffStatus)).toEqual(["unchanged", "degraded", "unchanged"]);
    expect(all.nodes[1].data.diffDetails).toBe("interval shrank");
    expect(all.nodes[0].style).toBeUndefined();

    const changed = applyNodePipeline({ nodes, edges }, "g", new Set(), NOMINAL_SCENARIO, {
      entries,
      changedOnly: true,
    });
    expect(changed.nodes.map((n) => [n.data.isDimmed, n.style?.opacity])).toEqual([
      [true, 0.15],
      [false, 1],
      [true, 0.15],
    ]);
    expect(changed.edges.map((e) => e.style.opacity)).toEqual([1, 0.15]);
  });
});
