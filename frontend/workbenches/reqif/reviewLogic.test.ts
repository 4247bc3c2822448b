import { describe, expect, it } from "vitest";
import { builtInAlmSample, builtInSupplierSample, SUPPLIER_CSV_TEMPLATE } from "./builtInSamples";
import {
  approveHigh,
  buildCommit,
  countItems,
  filterItems,
  looksLikeXml,
  parentOptions,
  setKind,
  setParent,
  takesStreamingPath,
  toggleApproval,
} from "./reviewLogic";

describe("review counts and filters", () => {
  it("searches id, title and statement without trimming the text", () => {
    const ids = filterItems(builtInAlmSample(), "all", "all", "latency").map((item) => item.id);
    expect(ids).toEqual(["STRAT-AEB-01", "FSR-TIME-02", "TC-VEH-LATENCY-02"]);
    expect(filterItems(builtInAlmSample(), "all", "all", "  latency")).toHaveLength(0);
    expect(filterItems(builtInAlmSample(), "all", "all", "   ")).toHaveLength(7);
  });

  it("counts 80 as a higher score and 79.9 as lower", () => {
    const items = builtInAlmSample().slice(0, 2);
    items[0].confidence.score = 80;
    items[1].confidence.score = 79.9;
    expect(countItems(items)).toEqual({ total: 2, approved: 0, high: 1, uncertain: 1 });
    expect(filterItems(items, "all", "high", "").map((item) => item.id)).toEqual(["SG-AEB-01"]);
    expect(filterItems(items, "all", "uncertain", "").map((item) => item.id)).toEqual(["STRAT-AEB-01"]);
    expect(approveHigh(items).map((item) => item.status)).toEqual(["approved", "pending"]);
  });

  it("combines the status filter with the score filter", () => {
    const items = toggleApproval(builtInAlmSample(), "FSR-BRAKE-01");
    expect(filterItems(items, "approved", "all", "").map((item) => item.id)).toEqual(["FSR-BRAKE-01"]);
    expect(filterItems(items, "pending", "high", "")).toHaveLength(6);
    expect(filterItems(items, "approved", "uncertain", "")).toHaveLength(0);
  });
});

describe("editing", () => {
  it("gives a context parent in_context_of and any other kind supported_by", () => {
    let items = setParent(builtInAlmSample(), "HAZ-FRONT-COLLISION", "FSR-BRAKE-01");
    expect(items[6].proposal.target_connection).toEqual({ target_id: "FSR-BRAKE-01", kind: "in_context_of" });
    items = setParent(items, "TC-HIL-DECEL-01", "SG-AEB-01");
    expect(items[4].proposal.target_connection).toEqual({ target_id: "SG-AEB-01", kind: "supported_by" });
    items = setParent(items, "TC-HIL-DECEL-01", "");
    expect(items[4].proposal.target_connection).toBeNull();
  });

  it("keeps the connection's kind when the role changes", () => {
    const items = setKind(builtInAlmSample(), "STRAT-AEB-01", "context");
    expect(items[1].proposal.kind).toBe("context");
    expect(items[1].proposal.target_connection?.kind).toBe("supported_by");
  });

  it("offers the items, then graph nodes not among them, never the item itself", () => {
    const options = parentOptions(
      builtInAlmSample().slice(0, 2),
      [
        { id: "SG-AEB-01", title: "dup", kind: "goal" },
        { id: "G-OP-001", title: "A claim whose title runs well past thirty-five characters", kind: "goal" },
        { id: "C-1", kind: "context" },
      ],
      "STRAT-AEB-01",
    );
    expect(options.map((option) => option.label)).toEqual([
      "SG-AEB-01 (SG-01: Collision Avoidance via Auto)",
      "G-OP-001 (A claim whose title runs well past )",
      "C-1 (C-1)",
    ]);
  });
});

describe("commit records", () => {
  it("approving all seven ALM items commits seven nodes and seven edges", () => {
    const { nodes, edges } = buildCommit(approveHigh(builtInAlmSample()));
    expect(nodes).toHaveLength(7);
    expect(edges).toHaveLength(7);
    expect(nodes[1]).toEqual({
      id: "STRAT-AEB-01",
      revision: 1,
      kind: "strategy",
      statement: builtInAlmSample()[1].raw_spec.statement,
      title: "Strategy: Decompose into Deceleration and Latency Budgets",
      description: builtInAlmSample()[1].raw_spec.statement,
      sources: [
        {
          system: "reqif",
          document_id: "reqif_aeb_baseline",
          locator: "obj_strat_01",
          external_id: "STRAT-AEB-01",
        },
      ],
    });
    const contextEdges = edges.filter((edge) => edge.kind === "in_context_of").map((edge) => edge.id);
    expect(contextEdges).toEqual([
      "edge_HAZ-FRONT-COLLISION_SG-AEB-01",
      "edge_SG-AEB-01_HAZ-FRONT-COLLISION",
    ]);
    expect(edges[0]).toEqual({
      id: "edge_HAZ-FRONT-COLLISION_SG-AEB-01",
      source: { node_id: "HAZ-FRONT-COLLISION", revision: 1 },
      target: { node_id: "SG-AEB-01", revision: 1 },
      kind: "in_context_of",
      sources: [{ system: "reqif", document_id: "ingested_mapping", locator: "rel_SG-AEB-01" }],
    });
  });

  it("commits the supplier goal without an edge, all as csv_supplier_fallback", () => {
    const { nodes, edges } = buildCommit(approveHigh(builtInSupplierSample()));
    expect(nodes).toHaveLength(7);
    expect(edges).toHaveLength(6);
    expect(edges.some((edge) => edge.target.node_id === "SG-SUP-01")).toBe(false);
    for (const node of nodes) {
      expect(node.sources?.[0]).toMatchObject({
        system: "csv_supplier_fallback",
        document_id: "supplier_matrix",
      });
    }
  });

  it("leaves pending items out", () => {
    expect(buildCommit(toggleApproval(builtInAlmSample(), "SG-AEB-01")).nodes.map((node) => node.id)).toEqual(
      ["SG-AEB-01"],
    );
  });
});

describe("input detection", () => {
  it.each([
    ["SPEC.REQIFZ", true],
    ["export.reqif", true],
    ["bundle.ZIP", true],
    ["matrix.csv", false],
    ["export.xml", false],
  ])("%s takes the streaming path: %s", (name, streaming) => {
    expect(takesStreamingPath(name)).toBe(streaming);
  });

  it("reads text beginning with blanks and then '<' as XML, anything else as CSV", () => {
    expect(looksLikeXml("  \n\t<REQ-IF/>")).toBe(true);
    expect(looksLikeXml("req_id,title\n<x>")).toBe(false);
  });

  it("keeps the template's shape: header, five rows, quoted descriptions, no final line break", () => {
    const lines = SUPPLIER_CSV_TEMPLATE.split("\n");
    expect(lines[0]).toBe("req_id,title,description,type,parent_id,relationship,asil");
    expect(lines).toHaveLength(6);
    expect(lines[1].startsWith('SG-SUP-01,Acil Frenleme Hidrolik Basınç Üretimi,"Aktüatör')).toBe(true);
    expect(lines[5].endsWith(",HazardContext,SG-SUP-01,in_context_of,ISO 26262 HARA")).toBe(true);
    expect(SUPPLIER_CSV_TEMPLATE.endsWith("\n")).toBe(false);
  });
});
