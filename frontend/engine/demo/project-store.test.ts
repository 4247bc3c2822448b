// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import { AUTOWARE_AEB_TEMPLATE, type GsnGraph } from "../../model";
import { createDemoProjectStore } from "./project-store";
import { fixtureProjectDocument } from "./projects";

const graph = (): GsnGraph => structuredClone(AUTOWARE_AEB_TEMPLATE.graph) as GsnGraph;

afterEach(() => vi.useRealTimers());

describe("demo project store", () => {
  it("raises the revision per import and refuses a stale or unknown one", () => {
    const store = createDemoProjectStore();
    const created = store.create("Pump review", "general");
    expect(created).toMatchObject({ revision: 1, snapshots: [], runs: [], sources: [] });
    expect(created.project.created_at).toBe("2026-09-25T00:00:00Z");

    const id = created.project.project_id;
    const snapshot = store.importSnapshot(id, graph(), 1);
    expect(snapshot).toMatchObject({ snapshot_id: "snap-preview-2", project_id: id, graph_digest: "unverified-web-preview", source_ids: [], origin: "imported_candidate" });
    expect(store.get(id)).toMatchObject({ revision: 2, snapshots: [snapshot] });
    // The document handed out earlier is not changed behind the caller's back.
    expect(created.revision).toBe(1);

    expect(() => store.importSnapshot(id, graph(), 1)).toThrow("web_preview_revision_mismatch");
    expect(() => store.importSnapshot("demo-project-unknown", graph(), 1)).toThrow("web_preview_revision_mismatch");
    expect(store.importSnapshot(id, graph(), 2).snapshot_id).toBe("snap-preview-3");
    expect(store.get(id)!.snapshots).toHaveLength(2);
  });

  it("takes the default project in at its fixture revision on the first import, then holds it to its revision", () => {
    const store = createDemoProjectStore();
    expect(store.get("autoware-aeb-first-run")).toBeUndefined();
    expect(() => store.importSnapshot("autoware-aeb-first-run", graph(), 2)).toThrow("web_preview_revision_mismatch");
    const snapshot = store.importSnapshot("autoware-aeb-first-run", { ...graph(), graph_id: "mine" }, 1);
    const document = store.get("autoware-aeb-first-run")!;
    expect(document.revision).toBe(2);
    expect(document.project.title).toBe("Autoware AEB (ISO 26262 ASIL-D)");
    expect(document.snapshots.map((s) => s.snapshot_id)).toEqual(["snap-autoware-001", snapshot.snapshot_id]);
    expect(() => store.importSnapshot("autoware-aeb-first-run", graph(), 1)).toThrow("web_preview_revision_mismatch");
  });

  it("gives distinct ids to projects created in the same millisecond, in insertion order", () => {
    vi.useFakeTimers({ now: 1_780_000_000_000 });
    const store = createDemoProjectStore();
    const a = store.create("A", "general").project.project_id;
    const b = store.create("B", "aerospace").project.project_id;
    expect([a, b]).toEqual(["demo-project-1780000000000-1", "demo-project-1780000000000-2"]);
    expect(store.documents().map((d) => d.project.title)).toEqual(["A", "B"]);
  });
});

describe("fixture project document", () => {
  it("carries an unknown id in the project and its snapshot, always with the Autoware graph", () => {
    const document = fixtureProjectDocument("proj-x", "Flight control", "aerospace");
    expect(document.project).toEqual({
      schema_version: "talvek-project/0.1",
      project_id: "proj-x",
      title: "Flight control",
      sector: "aerospace",
      created_at: "2026-09-25T00:00:00Z",
    });
    expect(document.snapshots.map((s) => [s.project_id, s.snapshot_id, s.graph_digest])).toEqual([["proj-x", "snap-autoware-001", "digest-autoware-001"]]);
    expect(document.snapshots[0]!.graph).toEqual(AUTOWARE_AEB_TEMPLATE.graph);
    // A fresh copy: callers may edit it without touching the frozen template.
    document.snapshots[0]!.graph.nodes.pop();
    expect(fixtureProjectDocument().snapshots[0]!.graph.nodes).toHaveLength(AUTOWARE_AEB_TEMPLATE.graph.nodes.length);
    expect(fixtureProjectDocument().project).toMatchObject({ project_id: "autoware-aeb-first-run", title: "Autoware AEB (ISO 26262 ASIL-D)", sector: "automotive" });
  });
});
