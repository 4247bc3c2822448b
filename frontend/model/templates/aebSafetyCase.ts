// Urban AEB argument where camera timing evidence supports both detection and braking claims.
import type { GsnNodeKind, ProjectTemplate, UncertainValue } from "../gsn";
import { declared, deepFreeze, gsnNode, namedEdge, referenceGraph, sourceRef } from "./build";

function aebNode(id: string, kind: GsnNodeKind, statement: string, value?: UncertainValue) {
  const source = sourceRef(
    "synthetic-demo",
    `SYN-AEB-${id}`,
    "demo-1",
    `Authored synthetic fixture / ${id}`,
    `SYN-${id}`,
  );
  return gsnNode(id, kind, statement, { source, value });
}

export const AEB_SAFETY_CASE_TEMPLATE: ProjectTemplate = deepFreeze({
  id: "aeb-safety-case",
  title: "ISO 26262 AEB Safety Case",
  sector: "automotive",
  description:
    "Autonomous Emergency Braking (AEB) urban operating envelope with shared camera and radar evidence chain.",
  recommendedClaimId: "G1",
  graph: referenceGraph(
    "synthetic-aeb",
    [
      aebNode("G1", "goal", "AEB meets its operating envelope (detect obstacles and brake in urban ODD)"),
      aebNode(
        "S1",
        "strategy",
        "Argue obstacle detection and timely brake actuation using modeled dependencies",
      ),
      aebNode("G2", "goal", "Obstacles are detected reliably via camera timing and radar fusion"),
      aebNode("G3", "goal", "Braking starts in time with camera validation and brake actuator response"),
      aebNode(
        "Sn1",
        "solution",
        "Camera timing validation test report (shared evidence)",
        declared("97/100", "99/100", "PROVEN"),
      ),
      aebNode(
        "Sn2",
        "solution",
        "Radar fusion obstacle scenario test report",
        declared("96/100", "99/100", "PROVEN"),
      ),
      aebNode(
        "Sn3",
        "solution",
        "Brake actuator response timing test report",
        declared("98/100", "1", "PROVEN"),
      ),
      aebNode("C1", "context", "Urban ODD · ≤50 km/h in authored operating envelope"),
    ],
    [
      namedEdge("supported_by", "G1", "S1"),
      namedEdge("supported_by", "S1", "G2"),
      namedEdge("supported_by", "S1", "G3"),
      namedEdge("supported_by", "G2", "Sn1"),
      namedEdge("supported_by", "G2", "Sn2"),
      namedEdge("supported_by", "G3", "Sn1"),
      namedEdge("supported_by", "G3", "Sn3"),
      namedEdge("in_context_of", "G1", "C1"),
    ],
  ),
});
