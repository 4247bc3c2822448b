// Projects and snapshots.
import type { GsnGraph } from "../../model";
import { fixtureFallback, switchFirst, webStore } from "../fallback";
import { engineHttp, segment } from "../http";
import { isDesktop } from "../host-bridge";
import type { ProjectDocument, ProjectRecord, ProjectSector, SnapshotRecord } from "../records/project";
import { nowMs } from "../demo/clock";
import { demoProjectStore } from "../demo/project-store";
import { FIXTURE_PROJECT_ID, fixtureProjectDocument, fixtureProjectRecord } from "../demo/projects";

const JSON_BODY = { headers: { "Content-Type": "application/json" } };
const PROJECTS = "/api/backend/v1/projects";

export function listProjects(): Promise<ProjectRecord[]> {
  const send = async () => (await engineHttp.get<ProjectRecord[]>(PROJECTS)).data;
  return switchFirst(send, () =>
    fixtureFallback(
      send,
      () => [
        fixtureProjectRecord(),
        // The default project, once committed into, lives in the store too; list it once.
        ...demoProjectStore
          .documents()
          .map((document) => document.project)
          .filter((project) => project.project_id !== FIXTURE_PROJECT_ID),
      ],
      () => [fixtureProjectRecord()],
    ),
  );
}

export function getProject(projectId: string): Promise<ProjectDocument> {
  const send = async () => (await engineHttp.get<ProjectDocument>(`${PROJECTS}/${segment(projectId)}`)).data;
  const fixture = () => (!isDesktop() && demoProjectStore.get(projectId)) || fixtureProjectDocument(projectId);
  return switchFirst(send, () => fixtureFallback(send, fixture));
}

export function createProject(title: string, sector: ProjectSector = "general"): Promise<ProjectDocument> {
  const send = async () => (await engineHttp.post<ProjectDocument>(PROJECTS, { title, sector }, JSON_BODY)).data;
  return switchFirst(send, () =>
    fixtureFallback(
      send,
      () => demoProjectStore.create(title, sector),
      // Not stored: the engine owns projects in desktop mode.
      () => fixtureProjectDocument(`demo-project-${nowMs()}`, title, sector),
    ),
  );
}

export function importSnapshot(projectId: string, graph: GsnGraph, expectedRevision: number): Promise<SnapshotRecord> {
  const send = async () =>
    (
      await engineHttp.post<SnapshotRecord>(
        `${PROJECTS}/${segment(projectId)}/snapshots`,
        { expected_revision: expectedRevision, graph },
        JSON_BODY,
      )
    ).data;
  return switchFirst(send, () => webStore(send, () => demoProjectStore.importSnapshot(projectId, graph, expectedRevision)));
}
