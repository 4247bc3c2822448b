// Humanoid collaborative-workspace argument built on barrier functions and torque clamping.
import type { ProjectTemplate } from "../gsn";
import { declared, deepFreeze, namedEdge, referenceGraph, sourcedNodes } from "./build";

const robNode = sourcedNodes("robotics-alm");

export const EU_AI_ACT_HUMANOID_TEMPLATE: ProjectTemplate = deepFreeze({
  id: "eu-ai-act-humanoid",
  title: "EU AI Act Art. 9 & ISO 13849 Humanoid Safety Cage",
  sector: "robotics",
  description:
    "Humanoid robot collaborative workspace safety case with Control Barrier Function (CBF) and dynamic torque clamping.",
  recommendedClaimId: "G-ROB-001",
  graph: referenceGraph(
    "eu-ai-act-humanoid",
    [
      robNode(
        "G-ROB-001",
        "goal",
        "Humanoid robot manipulator and torso maintain safe speed and torque boundaries in collaborative workspaces (ISO 13849 PL-d Cat 3 / EU AI Act Art. 9)",
        ["ROB-SAFETY-MANUAL", "v2.0", "Risk assessment 5.1", "ROB-GOAL-01"],
      ),
      robNode(
        "S-ROB-001",
        "strategy",
        "Argue physical safety envelope via Control Barrier Functions (CBF) and dynamic joint torque limiting algorithms",
        ["CBF-CONTROL-SPEC", "v1.5", "sec 2.4", "ROB-STRAT-01"],
      ),
      robNode(
        "G-ROB-002",
        "goal",
        "Robot joint actuators clamp contact forces below the 150 N biomechanical pain threshold within 10 ms of unintended contact",
        ["ROB-TORQUE-REQ", "r2", "ISO 13849 Table A1", "ROB-GOAL-02"],
      ),
      robNode(
        "G-ROB-003",
        "goal",
        "Stereo depth cameras and 3D LiDAR track human operator proximity at 1 kHz cycle with occlusion-robust tracking",
        ["ROB-VISION-REQ", "v1.1", "Vision Spec 3.2", "ROB-GOAL-03"],
      ),
      robNode(
        "Sn-ROB-001",
        "solution",
        "Quadratic Programming based Control Barrier Function (CBF) formal safety certificate and Lyapunov stability audit report",
        ["CBF-PROOF-2026", "v1.2", "Theorem 4.1", "ROB-CBF-01"],
        declared("99/100", "1", "PROVEN"),
      ),
      robNode(
        "Sn-ROB-002",
        "solution",
        "EtherCAT 1 kHz hardware torque sensor latency budget and HIL physical impact test validation log",
        ["TORQUE-HIL-LOG", "r3", "Fig 7.2", "ROB-TORQ-02"],
        declared("98/100", "99/100", "PROVEN"),
      ),
      robNode(
        "Sn-ROB-003",
        "solution",
        "Stereo depth camera and 3D LiDAR human operator perception reliability and benchmark dataset",
        ["PERCEPTION-DATASET", "d1", "Benchmark Table 1", "ROB-PERC-03"],
        declared("95/100", "98/100", "PROVEN"),
      ),
      robNode(
        "C-ROB-001",
        "context",
        "EU AI Act Article 9 Risk Management System and ODD (Max speed: 1.5 m/s, Operator clearance: > 0.5 m)",
        ["EU-AI-ACT-ODD", "2026-A", "Article 9.2", "CTX-EU-AI"],
      ),
      robNode(
        "C-ROB-002",
        "context",
        "Camera sequential frame processing latency budget (33 ms vision pipeline latency limit)",
        ["LATENCY-BUDGET", "rev1", "Timing Table", "CTX-LATENCY"],
      ),
    ],
    [
      namedEdge("supported_by", "G-ROB-001", "S-ROB-001"),
      namedEdge("supported_by", "S-ROB-001", "G-ROB-002"),
      namedEdge("supported_by", "S-ROB-001", "G-ROB-003"),
      namedEdge("supported_by", "G-ROB-002", "Sn-ROB-001"),
      namedEdge("supported_by", "G-ROB-002", "Sn-ROB-002"),
      namedEdge("supported_by", "G-ROB-003", "Sn-ROB-003"),
      namedEdge("in_context_of", "G-ROB-001", "C-ROB-001"),
      namedEdge("in_context_of", "G-ROB-003", "C-ROB-002"),
    ],
  ),
});
