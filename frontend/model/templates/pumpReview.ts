// Synthetic pump shutdown argument: one evidence item shared by two claims and a stray claim.
import type { ProjectTemplate } from "../gsn";
import { declared, deepFreeze, gsnEdge, gsnNode, referenceGraph, sourceRef } from "./build";

export const PUMP_REVIEW_TEMPLATE: ProjectTemplate = deepFreeze({
  id: "pump-review",
  title: "Synthetic Pump Review",
  sector: "robotics",
  description: "Industrial cooling pump emergency shutdown safety case. Contains 1 unconnected gap (U).",
  recommendedClaimId: "G",
  graph: referenceGraph(
    "synthetic-pump-review",
    [
      gsnNode("G", "goal", "Synthetic pump shutdown argument; no physical safety claim"),
      gsnNode("S", "strategy", "Synthetic decomposition into timing and diagnostics"),
      gsnNode("G1", "goal", "Synthetic response timing claim"),
      gsnNode("G2", "goal", "Synthetic diagnostic claim"),
      gsnNode("E", "solution", "Synthetic shared test evidence", {
        source: sourceRef("local", "pump-test", "r1", "table 2, row 4", "TEST-4"),
        value: declared("1/2", "3/4", "PARTIAL"),
      }),
      gsnNode("U", "goal", "Synthetic disconnected claim without evidence"),
    ],
    [
      gsnEdge("edge0", "supported_by", "G", "S"),
      gsnEdge("edge1", "supported_by", "S", "G1"),
      gsnEdge("edge2", "supported_by", "S", "G2"),
      gsnEdge("edge3", "supported_by", "G1", "E"),
      gsnEdge("edge4", "supported_by", "G2", "E"),
    ],
  ),
});
