// The fixture project that stands in for the engine's first project without an engine.
import { AUTOWARE_AEB_TEMPLATE, type GsnGraph } from "../../model";
import type { ProjectDocument, ProjectRecord, ProjectSector } from "../records/project";
import { FIXTURE_TIME } from "./clock";

export const FIXTURE_PROJECT_ID = "autoware-aeb-first-run";
export const FIXTURE_PROJECT_TITLE = "Autoware AEB (ISO 26262 ASIL-D)";
export const FIXTURE_PROJECT_SECTOR = "automotive";

/** A fresh, mutable copy: the reference templates are frozen and shared. */
export function autowareGraph(): GsnGraph {
  return structuredClone(AUTOWARE_AEB_TEMPLATE.graph) as GsnGraph;
}

export function fixtureProjectRecord(
  projectId: string = FIXTURE_PROJECT_ID,
  title: string = FIXTURE_PROJECT_TITLE,
  sector: ProjectSector = FIXTURE_PROJECT_SECTOR,
): ProjectRecord {
  return {
    schema_version: "talvek-project/0.1",
    project_id: projectId,
    title,
    sector,
    created_at: FIXTURE_TIME,
  };
}

/** Always the Autoware graph, whatever title and sector were asked for. */
export function fixtureProjectDocument(
  projectId: string = FIXTURE_PROJECT_ID,
  title: string = FIXTURE_PROJECT_TITLE,
  sector: ProjectSector = FIXTURE_PROJECT_SECTOR,
): ProjectDocument {
  return {
    schema_version: "talvek-project-document/0.1",
    project: fixtureProjectRecord(projectId, title, sector),
    revision: 1,
    sources: [
      {
        source_id: "src-autoware-fixture",
        reference: { system: "talvek-v-synthetic-fixture", document_id: "AUTOWARE-AEB-FIRST-RUN" },
        registered_at: FIXTURE_TIME,
        provenance: "declared_reference_only",
      },
    ],
    snapshots: [
      {
        schema_version: "talvek-snapshot/0.1",
        snapshot_id: "snap-autoware-001",
        project_id: projectId,
        graph: autowareGraph(),
        graph_digest: "digest-autoware-001",
        recorded_at: FIXTURE_TIME,
        source_ids: ["src-autoware-fixture"],
        origin: "imported_candidate",
      },
    ],
    runs: [],
  };
}
