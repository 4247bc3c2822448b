// The shell's project algorithms: load, refresh, create, load template, upload snapshot,
// persona change and ReqIF commit. Every engine failure becomes one error toast with the
// formatted engine text under a title naming the operation; the state before the call stays.
import { downloadSnapshotReqif } from "../../engine";
import type { ProjectDocument, ProjectRecord, SnapshotRecord } from "../../engine";
import type { GsnEdge, GsnGraph, GsnNode, ProjectTemplate } from "../../model";
import { phase2ProjectLoaded } from "../scenario/phase2Run";
import type { Persona } from "../persona/personas";
import type { StudioPort } from "./studioData";

function fail(port: StudioPort, titleKey: string, error: unknown): void {
  port.toast("error", port.ops.formatApiError(error), port.t(titleKey));
}

function firstGoalId(graph: GsnGraph | undefined): string | null {
  return graph?.nodes?.find((node) => node?.kind === "goal")?.id ?? null;
}

/**
 * The reload after an analysis run brings the snapshot on display back unchanged; keeping the
 * object spares the canvas a second layout of the same graph.
 */
function sameSnapshot(shown: SnapshotRecord | null, loaded: SnapshotRecord | null): boolean {
  return (
    shown !== null &&
    loaded !== null &&
    shown.snapshot_id === loaded.snapshot_id &&
    shown.graph_digest === loaded.graph_digest &&
    shown.project_id === loaded.project_id
  );
}

/** Returns the loaded document, or null after reporting the failure. */
export async function loadProject(port: StudioPort, projectId: string): Promise<ProjectDocument | null> {
  let document: ProjectDocument;
  try {
    document = await port.ops.getProject(projectId);
  } catch (error) {
    fail(port, "studio.loadProjectFailed", error);
    return null;
  }
  const snapshots = Array.isArray(document.snapshots) ? document.snapshots : [];
  const last = snapshots.length > 0 ? snapshots[snapshots.length - 1] : null;
  // Selection, gap set and diff mode are deliberately left as they were.
  port.update((data) => ({
    currentProject: document,
    phase2: phase2ProjectLoaded(data.phase2),
    currentSnapshot: sameSnapshot(data.currentSnapshot, last) ? data.currentSnapshot : last,
    activeClaimId: last === null ? null : (firstGoalId(last.graph) ?? data.activeClaimId),
  }));
  return document;
}

export async function refreshProjects(port: StudioPort): Promise<ProjectRecord[]> {
  port.update({ projectsLoading: true });
  try {
    const projects = await port.ops.listProjects();
    port.update({ projects });
    return projects;
  } catch (error) {
    fail(port, "studio.fetchProjectsFailed", error);
    return [];
  } finally {
    port.update({ projectsLoading: false });
  }
}

/** Rejects after its toast so the hub can stay open. */
export async function createProjectAction(port: StudioPort, title: string, sector: string): Promise<void> {
  let document: ProjectDocument;
  try {
    document = await port.ops.createProject(title, sector);
  } catch (error) {
    fail(port, "studio.createProjectFailed", error);
    throw error;
  }
  await refreshProjects(port);
  // The old target claim names a node of another project; a new project has none yet.
  port.update({
    currentProject: document,
    currentSnapshot: null,
    gapNodeIds: new Set(),
    activeClaimId: null,
  });
  port.toast(
    "success",
    port.t("studio.projectCreated", { title: document.project?.title ?? title }),
    port.t("studio.projectCreatedTitle"),
  );
}

/** Rejects after its toast so the hub can stay open. */
export async function loadTemplateAction(port: StudioPort, template: ProjectTemplate): Promise<void> {
  let projectId: string;
  try {
    const document = await port.ops.createProject(template.title, template.sector);
    projectId = document.project.project_id;
    await port.ops.importSnapshot(projectId, template.graph, document.revision);
  } catch (error) {
    fail(port, "studio.loadTemplateFailed", error);
    throw error;
  }
  await refreshProjects(port);
  // The project exists now, but if it cannot be read back the studio is not showing it.
  const loaded = await loadProject(port, projectId);
  if (loaded === null) throw new Error(port.t("studio.loadTemplateFailed"));
  port.update({ activeClaimId: template.recommendedClaimId });
  port.toast(
    "success",
    port.t("studio.templateReady", { title: template.title }),
    port.t("studio.templateReadyTitle"),
  );
}

/** Never rejects: the ingest panel closes whatever happens. */
export async function uploadSnapshotAction(port: StudioPort, graph: GsnGraph): Promise<void> {
  const project = port.get().currentProject;
  if (project === null) {
    port.toast("warning", port.t("studio.selectProject"));
    return;
  }
  port.update({ snapshotUploading: true });
  try {
    const projectId = project.project.project_id;
    const snapshot: SnapshotRecord = await port.ops.importSnapshot(projectId, graph, project.revision);
    const reloaded = await loadProject(port, projectId);
    port.update({ currentSnapshot: snapshot, gapNodeIds: new Set() });
    const revision = reloaded?.revision ?? project.revision + 1;
    port.toast(
      "success",
      port.t("studio.snapshotIngested", { revision }),
      port.t("studio.snapshotIngestedTitle"),
    );
  } catch (error) {
    fail(port, "studio.snapshotIngestionError", error);
  } finally {
    port.update({ snapshotUploading: false });
  }
}

export function changePersona(port: StudioPort, persona: Persona): void {
  port.update({ currentUser: persona });
  port.ops.setActiveRbacUser(persona.user_id, persona.role_id);
  port.toast(
    "info",
    port.t("studio.roleChanged", { name: persona.display_name, role: persona.role_id.toUpperCase() }),
    port.t("studio.roleChangedTitle"),
  );
}

function mergeById<T extends { id: string }>(base: readonly T[], incoming: readonly T[]): T[] {
  const merged = [...base];
  for (const item of incoming) {
    const at = merged.findIndex((existing) => existing.id === item.id);
    if (at >= 0) merged[at] = item;
    else merged.push(item);
  }
  return merged;
}

/** The current snapshot downloaded as a ReqIF file; failures become one error toast. */
export async function exportSnapshotReqif(
  port: StudioPort,
  download: (projectId: string, snapshotId: string) => Promise<void> = downloadSnapshotReqif,
): Promise<void> {
  const { currentProject, currentSnapshot } = port.get();
  if (currentProject === null || currentSnapshot === null) return;
  try {
    await download(currentProject.project.project_id, currentSnapshot.snapshot_id);
    port.toast("success", port.t("studio.downloadCompleted"));
  } catch (error) {
    fail(port, "studio.downloadFailedTitle", error);
  }
}

/** Staged ReqIF nodes merged into the current graph and committed as its next revision. */
export function mergeCommittedNodes(
  base: GsnGraph | null,
  nodes: readonly GsnNode[],
  edges: readonly GsnEdge[],
): GsnGraph {
  const graph = base ?? {
    schema_version: "0.5",
    graph_id: "reqif_staged_graph",
    revision: 1,
    nodes: [],
    edges: [],
  };
  return {
    schema_version: "0.5",
    graph_id: graph.graph_id,
    revision: (typeof graph.revision === "number" ? graph.revision : 1) + 1,
    nodes: mergeById(graph.nodes ?? [], nodes),
    edges: mergeById(graph.edges ?? [], edges),
  };
}

export async function commitReqifNodes(
  port: StudioPort,
  nodes: readonly GsnNode[],
  edges: readonly GsnEdge[],
): Promise<void> {
  if (nodes.length === 0) return;
  const data = port.get();
  const graph = mergeCommittedNodes(data.currentSnapshot?.graph ?? null, nodes, edges);
  if (data.currentProject !== null) {
    await uploadSnapshotAction(port, graph);
  } else {
    const stamp = Date.now();
    port.update({
      currentSnapshot: {
        schema_version: "talvek-snapshot/0.1",
        snapshot_id: `snap-${stamp}`,
        project_id: "proj-reqif",
        graph,
        graph_digest: `reqif-${stamp}`,
        recorded_at: new Date(stamp).toISOString(),
        source_ids: [],
        origin: "imported_candidate",
      },
    });
  }
  if (port.get().activeClaimId === null) {
    const goal = nodes.find((node) => node.kind === "goal");
    if (goal !== undefined) port.update({ activeClaimId: goal.id });
  }
  port.toast(
    "success",
    port.t("studio.reqifCommitted", { count: nodes.length }),
    port.t("studio.reqifCommittedTitle"),
  );
}
