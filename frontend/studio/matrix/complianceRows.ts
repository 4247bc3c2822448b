// The compliance matrix's rows: a fixed clause table chosen by the kind of argument loaded, with
// statuses from the graph, the last gap scan and the scenario overrides.
import type { GsnGraph } from "../../model";

export type ComplianceStatus = "PROVEN" | "UNPROVEN" | "PARTIAL" | "UNKNOWN" | "GAP" | (string & {});

export interface ComplianceRow {
  id: string;
  standard: string;
  clause: string;
  goalId: string;
  method: string;
  evidenceIds: string[];
  status: ComplianceStatus;
  notes: string;
}

export interface MatrixInputs {
  graph: Pick<GsnGraph, "graph_id" | "nodes"> | null | undefined;
  gapNodeIds: ReadonlySet<string>;
  overrides: ReadonlyMap<string, string>;
  checkedOverlayActive: boolean;
}

type Translate = (key: string) => string;

interface Clause {
  id: string;
  standard: string;
  clause: string;
  goalId: string;
  methodKey: string;
  evidenceIds: string[];
  /** A fixed status, or a rule over the inputs. */
  status: ComplianceStatus | ((inputs: MatrixInputs) => ComplianceStatus);
  notesKey: string | ((status: ComplianceStatus, inputs: MatrixInputs) => string);
}

const gapElseUnproven = (goalId: string) => (inputs: MatrixInputs) =>
  inputs.gapNodeIds.has(goalId) ? "GAP" : "UNPROVEN";

/** Gap scan first, then scenario overrides, then the declared proof status. */
export function lookedUpStatus(goalId: string, inputs: MatrixInputs): ComplianceStatus {
  if (inputs.gapNodeIds.has(goalId)) return "GAP";
  const override = inputs.overrides.get(goalId);
  if (override !== undefined) return override;
  const declared = inputs.graph?.nodes.find((n) => n.id === goalId)?.uncertain_value?.proof_status;
  return declared ?? "UNKNOWN";
}

function firstAutomotiveNote(status: ComplianceStatus, inputs: MatrixInputs): string {
  if (inputs.checkedOverlayActive) return "matrix.autoNoteOverlay";
  if (status === "UNPROVEN") return "matrix.autoNoteUnproven";
  if (status === "UNKNOWN") return "matrix.autoNoteUnknown";
  return "matrix.autoNoteModeled";
}

const PUMP: Clause[] = [
  {
    id: "CMP-01",
    standard: "IEC 61508",
    clause: "Part 2 Clause 7.4.2",
    goalId: "G",
    methodKey: "matrix.pumpMethod1",
    evidenceIds: ["E"],
    status: gapElseUnproven("G"),
    notesKey: "matrix.pumpNote1",
  },
  {
    id: "CMP-02",
    standard: "IEC 61508",
    clause: "Part 3 Clause 7.4.7",
    goalId: "G1",
    methodKey: "matrix.pumpMethod2",
    evidenceIds: ["E"],
    status: "PROVEN",
    notesKey: "matrix.pumpNote2",
  },
  {
    id: "CMP-03",
    standard: "ISO 13849-1",
    clause: "Clause 6.2.7 Cat. 3",
    goalId: "G2",
    methodKey: "matrix.pumpMethod3",
    evidenceIds: ["E"],
    status: "PROVEN",
    notesKey: "matrix.pumpNote3",
  },
  {
    id: "CMP-04",
    standard: "IEC 62061",
    clause: "Clause 6.6.3",
    goalId: "U",
    methodKey: "matrix.pumpMethod4",
    evidenceIds: [],
    status: "GAP",
    notesKey: "matrix.pumpNote4",
  },
];

const AEROSPACE: Clause[] = [
  {
    id: "CMP-AV-01",
    standard: "DO-178C",
    clause: "Table A-5 Objective 1",
    goalId: "G-AV-001",
    methodKey: "matrix.aeroMethod1",
    evidenceIds: ["Sn-AV-001", "Sn-AV-002"],
    status: "PROVEN",
    notesKey: "matrix.aeroNote1",
  },
  {
    id: "CMP-AV-02",
    standard: "DO-254",
    clause: "Table 5-1 DAL-A",
    goalId: "G-AV-002",
    methodKey: "matrix.aeroMethod2",
    evidenceIds: ["Sn-AV-001"],
    status: "PROVEN",
    notesKey: "matrix.aeroNote2",
  },
  {
    id: "CMP-AV-03",
    standard: "DO-178C",
    clause: "Table A-6 Objective 3",
    goalId: "G-AV-003",
    methodKey: "matrix.aeroMethod3",
    evidenceIds: ["Sn-AV-003"],
    status: gapElseUnproven("G-AV-003"),
    notesKey: "matrix.aeroNote3",
  },
];

const ROBOTICS: Clause[] = [
  {
    id: "CMP-ROB-01",
    standard: "EU AI Act",
    clause: "Article 9 (Risk Management)",
    goalId: "G-ROB-001",
    methodKey: "matrix.robotMethod1",
    evidenceIds: ["Sn-ROB-001", "Sn-ROB-002"],
    status: "PROVEN",
    notesKey: "matrix.robotNote1",
  },
  {
    id: "CMP-ROB-02",
    standard: "ISO 13849-1",
    clause: "Cat 4 PL-e Clause 6.2.7",
    goalId: "G-ROB-002",
    methodKey: "matrix.robotMethod2",
    evidenceIds: ["Sn-ROB-001"],
    status: "PROVEN",
    notesKey: "matrix.robotNote2",
  },
  {
    id: "CMP-ROB-03",
    standard: "ISO/TS 15066",
    clause: "Clause 5.5.4 (Power & Force Limiting)",
    goalId: "G-ROB-003",
    methodKey: "matrix.robotMethod3",
    evidenceIds: ["Sn-ROB-002"],
    status: "PROVEN",
    notesKey: "matrix.robotNote3",
  },
];

const automotive = (
  id: string,
  standard: string,
  clause: string,
  goalId: string,
  n: number,
  evidenceIds: string[],
): Clause => ({
  id,
  standard,
  clause,
  goalId,
  methodKey: `matrix.autoMethod${n}`,
  evidenceIds,
  status: (inputs) => lookedUpStatus(goalId, inputs),
  notesKey: n === 1 ? firstAutomotiveNote : `matrix.autoNote${n}`,
});

const AUTOMOTIVE: Clause[] = [
  automotive("CMP-OP-01", "ISO 26262 Part 4", "Clause 6.4 (Technical Safety Concept)", "G-OP-001", 1, [
    "Sn-CAN-LATENCY",
    "Sn-RADAR",
    "Sn-FRICTION",
    "Sn-DECEL-LIMIT",
  ]),
  automotive(
    "CMP-OP-02",
    "ISO 21448 (SOTIF)",
    "Clause 7 (Perception Performance Evaluation)",
    "G-OP-002",
    2,
    ["Sn-RADAR", "Sn-CAM"],
  ),
  automotive("CMP-OP-03", "ISO 26262 Part 3", "Clause 7 (HARA Hazard Avoidance)", "G-OP-003", 3, [
    "Sn-FRICTION",
    "Sn-DECEL-LIMIT",
  ]),
  automotive("CMP-OP-04", "ISO 26262 Part 6", "Clause 8 (Timing Budget Verification)", "G-OP-004", 4, [
    "Sn-CAN-LATENCY",
  ]),
];

function clausesFor(graphId: string): Clause[] {
  if (graphId.includes("pump")) return PUMP;
  if (graphId.includes("aerospace")) return AEROSPACE;
  if (graphId.includes("robotics")) return ROBOTICS;
  return AUTOMOTIVE;
}

export function complianceRows(inputs: MatrixInputs, t: Translate): ComplianceRow[] {
  if (inputs.graph === null || inputs.graph === undefined) return [];
  return clausesFor(inputs.graph.graph_id).map((c) => {
    const status = typeof c.status === "function" ? c.status(inputs) : c.status;
    const notesKey = typeof c.notesKey === "function" ? c.notesKey(status, inputs) : c.notesKey;
    return {
      id: c.id,
      standard: c.standard,
      clause: c.clause,
      goalId: c.goalId,
      method: t(c.methodKey),
      evidenceIds: [...c.evidenceIds],
      status,
      notes: t(notesKey),
    };
  });
}
