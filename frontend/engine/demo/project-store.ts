// In-memory projects of web demo mode. Lives as long as the page; one counter serves both
// operations so ids stay distinct within one millisecond.
import type { GsnGraph } from "../../model";
import type { ProjectDocument, ProjectSector, SnapshotRecord } from "../records/project";
import { nowIso, nowMs } from "./clock";
import { FIXTURE_PROJECT_ID, fixtureProjectDocument, fixtureProjectRecord } from "./projects";

export const WEB_PREVIEW_REVISION_MISMATCH = "web_preview_revision_mismatch";

export interface DemoProjectStore {
  /** Documents in insertion order. */
  documents(): ProjectDocument[];
  get(projectId: string): ProjectDocument | undefined;
  create(title: string, sector: ProjectSector): ProjectDocument;
  /**
   * Fails with WEB_PREVIEW_REVISION_MISMATCH for an unknown project or a stale revision. The
   * default demo project is taken in at its fixture revision on its first import, so a user can
   * commit into the project the studio opens with.
   */
  importSnapshot(projectId: string, graph: GsnGraph, expectedRevision: number): SnapshotRecord;
}

export function createDemoProjectStore(): DemoProjectStore {
  const byId = new Map<string, ProjectDocument>();
  let counter = 0;

  return {
    // Copies out, so a caller editing a document cannot change the store behind its revision.
    documents: () => [...byId.values()].map((document) => structuredClone(document)),
    get: (projectId) => {
      const document = byId.get(projectId);
      return document === undefined ? undefined : structuredClone(document);
    },
    create(title, sector) {
      counter += 1;
      const projectId = `demo-project-${nowMs()}-${counter}`;
      const document: ProjectDocument = {
        schema_version: "talvek-project-document/0.1",
        project: fixtureProjectRecord(projectId, title, sector),
        revision: 1,
        sources: [],
        snapshots: [],
        runs: [],
      };
      byId.set(projectId, document);
      return structuredClone(document);
    },
    importSnapshot(projectId, graph, expectedRevision) {
      const current = byId.get(projectId) ?? (projectId === FIXTURE_PROJECT_ID ? fixtureProjectDocument() : undefined);
      if (current === undefined || current.revision !== expectedRevision) {
        throw new Error(WEB_PREVIEW_REVISION_MISMATCH);
      }
      counter += 1;
      const snapshot: SnapshotRecord = {
        schema_version: "talvek-snapshot/0.1",
        snapshot_id: `snap-preview-${counter}`,
        project_id: projectId,
        graph: structuredClone(graph),
        graph_digest: "unverified-web-preview",
        recorded_at: nowIso(),
        source_ids: [],
        origin: "imported_candidate",
      };
      byId.set(projectId, { ...current, revision: current.revision + 1, snapshots: [...current.snapshots, snapshot] });
      return structuredClone(snapshot);
    },
  };
}

/** The page's store. */
export const demoProjectStore: DemoProjectStore = createDemoProjectStore();
