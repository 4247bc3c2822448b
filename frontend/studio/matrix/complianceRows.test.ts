import { describe, expect, it } from "vitest";
import { createTranslator } from "../../i18n";
import {
  AUTOWARE_AEB_TEMPLATE,
  OPENPILOT_AEB_TEMPLATE,
  PUMP_REVIEW_TEMPLATE,
  type GsnGraph,
} from "../../model";
import { complianceRows, lookedUpStatus, type MatrixInputs } from "./complianceRows";
import { filterCounts, filterRows } from "./matrixFilter";

const t = createTranslator("en");
const NO_GAPS = new Set<string>();
const NO_OVERRIDES = new Map<string, string>();

function inputs(graph: MatrixInputs["graph"], patch: Partial<MatrixInputs> = {}): MatrixInputs {
  return { graph, gapNodeIds: NO_GAPS, overrides: NO_OVERRIDES, checkedOverlayActive: false, ...patch };
}

const BREACH = new Map(["G-OP-001", "G-OP-002", "G-OP-003", "G-OP-004"].map((id) => [id, "UNPROVEN"]));
const statusOf = (rows: ReturnType<typeof complianceRows>, id: string) =>
  rows.find((r) => r.id === id)?.status;

describe("row sets", () => {
  it.each([
    ["synthetic-pump-review", ["CMP-01", "CMP-02", "CMP-03", "CMP-04"]],
    ["x-aerospace-y", ["CMP-AV-01", "CMP-AV-02", "CMP-AV-03"]],
    ["robotics", ["CMP-ROB-01", "CMP-ROB-02", "CMP-ROB-03"]],
    // Case-sensitive: an upper-case word does not pick the pump set.
    ["PUMP-review", ["CMP-OP-01", "CMP-OP-02", "CMP-OP-03", "CMP-OP-04"]],
    ["eu-ai-act-humanoid", ["CMP-OP-01", "CMP-OP-02", "CMP-OP-03", "CMP-OP-04"]],
  ])("graph id %s", (graphId, ids) => {
    expect(complianceRows(inputs({ graph_id: graphId, nodes: [] }), t).map((r) => r.id)).toEqual(ids);
  });

  it("no graph gives no rows, zero counts and nothing to filter", () => {
    const rows = complianceRows(inputs(null), t);
    expect(rows).toEqual([]);
    expect(filterCounts(rows)).toEqual({ ALL: 0, VIOLATIONS: 0, GAPS: 0, PROVEN: 0 });
  });
});

describe("pump rows", () => {
  const graph = PUMP_REVIEW_TEMPLATE.graph;
  it("CMP-01 is UNPROVEN before a scan and GAP once the scan reports G; CMP-04 is always a gap", () => {
    const before = complianceRows(inputs(graph), t);
    expect(statusOf(before, "CMP-01")).toBe("UNPROVEN");
    const after = complianceRows(inputs(graph, { gapNodeIds: new Set(["G"]) }), t);
    expect(statusOf(after, "CMP-01")).toBe("GAP");
    for (const rows of [before, after]) {
      expect(rows.find((r) => r.id === "CMP-04")).toMatchObject({ status: "GAP", evidenceIds: [] });
    }
    expect(before[0].method).toBe("E-Stop Actuator Response Decomposition");
  });
});

describe("automotive rows", () => {
  const graph = OPENPILOT_AEB_TEMPLATE.graph;

  it("a breach turns all four goals UNPROVEN with the synthetic-state note", () => {
    const rows = complianceRows(inputs(graph, { overrides: BREACH }), t);
    expect(rows.map((r) => r.status)).toEqual(["UNPROVEN", "UNPROVEN", "UNPROVEN", "UNPROVEN"]);
    expect(rows[0].notes).toBe(
      "Synthetic display state is UNPROVEN; this is not a physical-world failure finding.",
    );
  });

  it("the checked overlay note wins whatever the status", () => {
    const rows = complianceRows(inputs(graph, { overrides: BREACH, checkedOverlayActive: true }), t);
    expect(rows[0].notes).toBe(
      "Checked synthetic overlay active (trusted=false); no hardware or certification claim.",
    );
  });

  it.each([
    ["gap beats override", new Set(["G-OP-001"]), new Map([["G-OP-001", "PROVEN"]]), "GAP"],
    ["override beats declared", NO_GAPS, new Map([["G-OP-001", "UNPROVEN"]]), "UNPROVEN"],
    ["declared status", NO_GAPS, NO_OVERRIDES, "PROVEN"],
  ])("status look-up: %s", (_name, gaps, overrides, status) => {
    expect(lookedUpStatus("G-OP-001", inputs(graph, { gapNodeIds: gaps, overrides }))).toBe(status);
  });

  it("goals without an envelope read UNKNOWN with the no-declared-state note", () => {
    const rows = complianceRows(inputs(AUTOWARE_AEB_TEMPLATE.graph), t);
    expect(rows[0]).toMatchObject({
      status: "UNKNOWN",
      notes: "No declared proof state is available for this goal in the current snapshot.",
    });
  });

  it("an unrelated graph gives four UNKNOWN rows, shown only under All", () => {
    const imported: GsnGraph = {
      schema_version: "0.5",
      graph_id: "imported-brake",
      revision: 1,
      nodes: [],
      edges: [],
    };
    const rows = complianceRows(inputs(imported), t);
    expect(rows.map((r) => r.status)).toEqual(["UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"]);
    expect(filterCounts(rows)).toEqual({ ALL: 4, VIOLATIONS: 0, GAPS: 0, PROVEN: 0 });
    expect(filterRows(rows, "VIOLATIONS", "")).toEqual([]);
  });
});

describe("search and filters", () => {
  const automotive = complianceRows(inputs(OPENPILOT_AEB_TEMPLATE.graph, { overrides: BREACH }), t);
  const pump = complianceRows(inputs(PUMP_REVIEW_TEMPLATE.graph), t);
  const ids = (rows: { id: string }[]) => rows.map((r) => r.id);

  it.each([
    ["automotive", automotive, "clause 7", ["CMP-OP-02", "CMP-OP-03"]],
    ["automotive", automotive, "CLAUSE 7", ["CMP-OP-02", "CMP-OP-03"]],
    ["pump", pump, "clause 7", ["CMP-01", "CMP-02"]],
    ["automotive", automotive, "Sn-RADAR", []],
    ["automotive", automotive, "g-op-004", ["CMP-OP-04"]],
    ["automotive", automotive, "sensor fusion", ["CMP-OP-02"]],
    ["automotive", automotive, "   ", ["CMP-OP-01", "CMP-OP-02", "CMP-OP-03", "CMP-OP-04"]],
  ])("%s set, search %j", (_set, rows, search, expected) => {
    expect(ids(filterRows(rows, "ALL", search))).toEqual(expected);
  });

  it("filters by status and counts over every row whatever the search", () => {
    expect(ids(filterRows(pump, "GAPS", ""))).toEqual(["CMP-04"]);
    expect(ids(filterRows(pump, "PROVEN", "6.2.7"))).toEqual(["CMP-03"]);
    expect(ids(filterRows(pump, "VIOLATIONS", ""))).toEqual(["CMP-01"]);
    expect(filterCounts(pump)).toEqual({ ALL: 4, VIOLATIONS: 1, GAPS: 1, PROVEN: 2 });
  });
});
