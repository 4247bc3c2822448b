// Fly-by-wire flaperon argument with TMR evidence and an unsupported turbulence claim (the gap).
import type { ProjectTemplate } from "../gsn";
import { declared, deepFreeze, namedEdge, referenceGraph, sourcedNodes } from "./build";

const avNode = sourcedNodes("aerospace-alm");

export const DO178C_FBW_TEMPLATE: ProjectTemplate = deepFreeze({
  id: "do178c-dal-a-fbw",
  title: "DO-178C DAL-A Fly-by-Wire Flight Control",
  sector: "aerospace",
  description:
    "Civil aviation flight control computer flaperon actuator safety case. Features Triple Modular Redundancy (TMR) and SOTIF turbulence gap (GAP).",
  recommendedClaimId: "G-AV-001",
  graph: referenceGraph(
    "do178c-dal-a-fbw",
    [
      avNode(
        "G-AV-001",
        "goal",
        "Flight control flaperon actuators satisfy DO-178C DAL-A and DO-254 safety requirements (Catastrophic failure rate < 1e-9 / flight hour)",
        ["FBW-REQ-001", "v3.0", "DAL-A Flight Control Req 1.1", "REQ-FBW-01"],
      ),
      avNode(
        "S-AV-001",
        "strategy",
        "Decompose into Triple-Modular Redundancy (TMR) architecture, independent sensor channels, and DO-254 FPGA hardware partitioning",
        ["FBW-ARCH-002", "v2.4", "Architecture Spec sec 3.2", "ARCH-FBW-02"],
      ),
      avNode(
        "G-AV-002",
        "goal",
        "Triple-Modular Redundant FCC voting mechanism tolerates any single hardware fault or transient bit-flip",
        ["FBW-REQ-002", "v3.0", "Redundancy Req 2.3", "REQ-FBW-02"],
      ),
      avNode(
        "G-AV-003",
        "goal",
        "Air Data Computer (ADC) provides dynamic pressure and Angle-of-Attack (AoA) telemetry deterministically and synchronously",
        ["ADC-REQ-003", "v1.8", "Sensor Spec 4.1", "REQ-ADC-03"],
      ),
      avNode(
        "G-AV-004",
        "goal",
        "Prevention of loss of control under extreme atmospheric turbulence and vertical wind shear conditions (GAP - Unconnected)",
        ["SOTIF-ENV-004", "draft-1", "Atmospheric Turbulence Hazards", "SOTIF-WIND-04"],
      ),
      avNode(
        "Sn-AV-001",
        "solution",
        "DAL-A TMR flight control computer fault injection and Hardware-in-the-Loop (HIL) stress test report",
        ["DO178C-DAL-A-HIL", "v2.1", "sec 4.3", "TEST-FBW-01"],
        declared("999/1000", "1", "PROVEN"),
      ),
      avNode(
        "Sn-AV-002",
        "solution",
        "DO-254 compliant FPGA hardware voter logic formal verification certificate (Structural Verifier: Z3 verified bitstream)",
        ["DO254-FPGA-VOTER", "rev-C", "ch 6.1", "FORMAL-FPGA-02"],
        declared("1", "1", "PROVEN"),
      ),
      avNode(
        "Sn-AV-003",
        "solution",
        "Pitot-static and Angle-of-Attack (AoA) sensor calibration and fault-tolerance wind tunnel telemetry logs",
        ["ADC-SENSOR-CAL", "r4", "table 3", "CAL-ADC-03"],
        declared("98/100", "99/100", "PROVEN"),
      ),
      avNode(
        "C-AV-001",
        "context",
        "DO-178C / DO-254 DAL-A Operating Envelope (Flap angle +/- 30 deg, Vne = 450 kts, altitude <= 40,000 ft)",
        ["FBW-ODD-DOC", "v1.0", "ODD spec", "ODD-FBW"],
      ),
    ],
    [
      namedEdge("supported_by", "G-AV-001", "S-AV-001"),
      namedEdge("supported_by", "S-AV-001", "G-AV-002"),
      namedEdge("supported_by", "S-AV-001", "G-AV-003"),
      namedEdge("supported_by", "S-AV-001", "G-AV-004"),
      namedEdge("supported_by", "G-AV-002", "Sn-AV-001"),
      namedEdge("supported_by", "G-AV-002", "Sn-AV-002"),
      namedEdge("supported_by", "G-AV-003", "Sn-AV-003"),
      namedEdge("in_context_of", "G-AV-001", "C-AV-001"),
    ],
  ),
});
