import { describe, expect, it } from "vitest";
import { demoAutowareEvaluation } from "../../engine/demo/autoware";
import type { ProjectDocument, SnapshotRecord } from "../../engine";
import { createProject, evaluateAutowareConfig, formatApiError, getProject, importSnapshot, listProjects } from "../../engine";
import { AUTOWARE_AEB_TEMPLATE, TEMPLATES, type GsnGraph } from "../../model";
import { runStartup } from "./startup";
import type { StudioOps } from "./studioData";
import { memoryPort } from "./testPort";
import { loadTemplateAction, uploadSnapshotAction, commitReqifNodes, mergeCommittedNodes } from "./projectActions";

/** A small engine in memory for desktop-mode runs: projects, revisions, stale-revision refusal. */
function fakeEngine(initial: Array<{ title: string; graph?: GsnGraph }> = []) {
  const documents: ProjectDocument[] = [];
  const calls: string[] = [];
  let failList = false;
  const snapshot = (projectId: string, graph: GsnGraph, n: number): SnapshotRecord => ({
    schema_version: "talvek-snapshot/0.1",
    snapshot_id: `snap-${n}`,
    project_id: projectId,
    graph,
    graph_digest: `digest-${n}`,
    recorded_at: "2026-09-25T00:00:00Z",
    source_ids: [],
    origin: "imported_candidate",
  });
  const create = (title: string, sector: string): ProjectDocument => {
    const id = `proj-${documents.length + 1}`;
    const document: ProjectDocument = {
      schema_version: "talvek-project-document/0.1",
      project: { schema_version: "talvek-project/0.1", project_id: id, title, sector, created_at: "2026-09-25T00:00:00Z" },
      revision: 1,
      sources: [],
      snapshots: [],
      runs: [],
    };
    documents.push(document);
    return structuredClone(document);
  };
  for (const p of initial) {
    const d = create(p.title, "automotive");
    if (p.graph) {
      documents[documents.length - 1].snapshots.push(snapshot(d.project.project_id, p.graph, 0));
      documents[documents.length - 1].revision = 2;
    }
  }
  const ops: StudioOps = {
    isDesktop: () => true,
    isCloudPlayground: () => false,
    listProjects: async () => {
      calls.push("listProjects");
      if (failList) throw new Error("engine down");
      return documents.map((d) => structuredClone(d.project));
    },
    getProject: async (id) => {
      calls.push(`getProject ${id}`);
      const d = documents.find((x) => x.project.project_id === id);
      if (!d) throw new Error("404");
      return structuredClone(d);
    },
    createProject: async (title, sector) => {
      calls.push(`createProject ${title}`);
      return create(title, sector);
    },
    importSnapshot: async (id, graph, expected) => {
      calls.push(`importSnapshot ${id} @${expected}`);
      const d = documents.find((x) => x.project.project_id === id)!;
      if (d.revision !== expected) throw new Error("409 stale revision");
      const s = snapshot(id, graph, d.snapshots.length + 1);
      d.snapshots.push(s);
      d.revision += 1;
      return structuredClone(s);
    },
    setActiveRbacUser: () => undefined,
    formatApiError: (error) => (error instanceof Error ? error.message : String(error)),
    evaluateAutowareConfig: async (request) => demoAutowareEvaluation(request),
  };
  return { ops, documents, calls, failNextLists: () => (failList = true) };
}

describe("studio start-up in the desktop host", () => {
  it("creates the Autoware project on an empty engine, commits its graph and targets G-OP-001", async () => {
    const engine = fakeEngine();
    const { port, data } = memoryPort(engine.ops);
    await runStartup(port, () => true);
    expect(engine.calls).toEqual([
      "listProjects",
      `createProject ${AUTOWARE_AEB_TEMPLATE.title}`,
      "importSnapshot proj-1 @1",
      "listProjects",
      "getProject proj-1",
    ]);
    expect(data().projects).toHaveLength(1);
    expect(data().currentSnapshot?.graph.nodes).toHaveLength(14);
    expect(data().activeClaimId).toBe("G-OP-001");
  });

  it("commits the template into an existing empty Autoware project only once", async () => {
    const engine = fakeEngine([{ title: AUTOWARE_AEB_TEMPLATE.title }]);
    const { port, data } = memoryPort(engine.ops);
    await runStartup(port, () => true);
    await runStartup(port, () => true);
    expect(engine.calls.filter((c) => c.startsWith("importSnapshot"))).toEqual(["importSnapshot proj-1 @1"]);
    expect(data().currentProject?.revision).toBe(2);
  });

  it("with two projects loads the first and targets the first goal of its last snapshot", async () => {
    const pump = TEMPLATES.find((t) => t.id === "pump-review")!;
    const engine = fakeEngine([{ title: AUTOWARE_AEB_TEMPLATE.title, graph: pump.graph }, { title: "Second" }]);
    const { port, data } = memoryPort(engine.ops);
    await runStartup(port, () => true);
    expect(data().currentProject?.project.project_id).toBe("proj-1");
    expect(data().activeClaimId).toBe("G");
  });

  it("reports a failed start with one toast and opens the hub", async () => {
    const engine = fakeEngine();
    engine.failNextLists();
    const { port, data, toasts } = memoryPort(engine.ops);
    await runStartup(port, () => true);
    expect(toasts).toEqual([{ type: "error", message: "engine down", title: "studio.initializeProjectsFailed" }]);
    expect(data().projectHubOpen).toBe(true);
    expect(data().currentProject).toBeNull();
  });

  it("reports a template whose project cannot be read back as a failure, not as loaded", async () => {
    const engine = fakeEngine();
    const ops: StudioOps = { ...engine.ops, getProject: async () => Promise.reject(new Error("engine gone")) };
    const { port, data, toasts } = memoryPort(ops, { activeClaimId: "G-OLD" });
    const fbw = TEMPLATES.find((t) => t.id === "do178c-dal-a-fbw")!;
    await expect(loadTemplateAction(port, fbw)).rejects.toThrow("studio.loadTemplateFailed");
    expect(toasts).toEqual([{ type: "error", message: "engine gone", title: "studio.loadProjectFailed" }]);
    expect(data().activeClaimId).toBe("G-OLD");
    expect(data().currentSnapshot).toBeNull();
  });

  it("drops results that arrive after the studio went away", async () => {
    const engine = fakeEngine();
    const { port, data } = memoryPort(engine.ops);
    await runStartup(port, () => false);
    expect(data().projects).toEqual([]);
    expect(data().currentProject).toBeNull();
  });
});

describe("studio start-up and actions in web demo mode (real client operations)", () => {
  const demoOps: StudioOps = {
    isDesktop: () => false,
    isCloudPlayground: () => false,
    listProjects,
    getProject,
    createProject,
    importSnapshot,
    setActiveRbacUser: () => undefined,
    formatApiError,
    evaluateAutowareConfig,
  };

  it("opens the Autoware fixture with 14 nodes, targets G-OP-001, then loads a template and ingests a snapshot", async () => {
    const { port, data, toasts } = memoryPort(demoOps);
    await runStartup(port, () => true);
    expect(data().currentProject?.project.project_id).toBe("autoware-aeb-first-run");
    expect(data().currentSnapshot?.graph.nodes).toHaveLength(14);
    expect(data().activeClaimId).toBe("G-OP-001");

    // The default demo project takes a snapshot at its current revision; a stale one is a
    // revision conflict, in the words of the engine's 409, and keeps the state before the call.
    await uploadSnapshotAction(port, { ...TEMPLATES[0].graph, graph_id: "into-default" });
    expect(toasts.at(-1)).toMatchObject({ type: "success", message: 'studio.snapshotIngested {"revision":2}' });
    expect(data().currentSnapshot?.graph.graph_id).toBe("into-default");
    expect(data().currentProject?.revision).toBe(2);
    const before = data().currentSnapshot;
    port.update({ currentProject: { ...data().currentProject!, revision: 1 } });
    await uploadSnapshotAction(port, TEMPLATES[0].graph);
    expect(toasts.at(-1)).toEqual({
      type: "error",
      message: "Sürüm Çakışması (409 Conflict): Beklenen revizyon numarası mevcut proje durumuyla eşleşmiyor.",
      title: "studio.snapshotIngestionError",
    });
    expect(data().currentSnapshot).toBe(before);
    expect(data().snapshotUploading).toBe(false);

    const fbw = TEMPLATES.find((t) => t.id === "do178c-dal-a-fbw")!;
    await loadTemplateAction(port, fbw);
    expect(data().currentSnapshot?.graph.graph_id).toBe("do178c-dal-a-fbw");
    expect(data().activeClaimId).toBe("G-AV-001");
    expect(data().projects.map((p) => p.title)).toContain(fbw.title);

    const revision = data().currentProject!.revision;
    const graph = { ...TEMPLATES[0].graph, graph_id: "ingested" };
    await uploadSnapshotAction(port, graph);
    expect(data().currentSnapshot?.graph.graph_id).toBe("ingested");
    expect(data().currentProject!.revision).toBe(revision + 1);
    expect(toasts.at(-1)).toMatchObject({ type: "success", title: "studio.snapshotIngestedTitle" });
  });

  it("warns instead of uploading without a project", async () => {
    const { port, toasts } = memoryPort(demoOps);
    await uploadSnapshotAction(port, TEMPLATES[0].graph);
    expect(toasts).toEqual([{ type: "warning", message: "studio.selectProject", title: undefined }]);
  });
});

describe("ReqIF commit", () => {
  const node = (id: string, kind = "goal") => ({ id, revision: 1, kind, statement: id });
  const edge = (id: string) => ({ id, kind: "supported_by", source: { node_id: "A", revision: 1 }, target: { node_id: "B", revision: 1 } });

  it("replaces nodes and edges in place by id, appends new ones and raises the revision", () => {
    const base = { schema_version: "0.4", graph_id: "g", revision: 3, nodes: [node("A"), node("B")], edges: [edge("e1")] };
    const merged = mergeCommittedNodes(base, [{ ...node("A"), statement: "new" }, node("C")], [edge("e1"), edge("e2")]);
    expect(merged.schema_version).toBe("0.5");
    expect(merged.revision).toBe(4);
    expect(merged.nodes.map((n) => `${n.id}:${n.statement}`)).toEqual(["A:new", "B:B", "C:C"]);
    expect(merged.edges.map((e) => e.id)).toEqual(["e1", "e2"]);
    expect(mergeCommittedNodes(null, [node("X")], []).graph_id).toBe("reqif_staged_graph");
    expect(mergeCommittedNodes(null, [node("X")], []).revision).toBe(2);
  });

  it("stages a local snapshot without a project and targets the first committed goal", async () => {
    const { port, data, toasts } = memoryPort(fakeEngine().ops);
    await commitReqifNodes(port, [node("Sn-1", "solution"), node("G-REQ-1")], []);
    expect(data().currentSnapshot).toMatchObject({ project_id: "proj-reqif", origin: "imported_candidate" });
    expect(data().activeClaimId).toBe("G-REQ-1");
    expect(toasts.at(-1)).toMatchObject({ type: "success", message: 'studio.reqifCommitted {"count":2}' });
    await commitReqifNodes(port, [], []);
    expect(toasts).toHaveLength(1);
  });
});
