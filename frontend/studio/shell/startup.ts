// The studio's first steps: find or create the first project, commit the reference graph on
// a fresh installation, and open it. Web demo mode falls back to the built-in fixture project.
import { AUTOWARE_AEB_TEMPLATE } from "../../model";
import { loadProject } from "./projectActions";
import type { StudioPort } from "./studioData";
import { markStartup } from "./startupMarks";

export async function runStartup(port: StudioPort, alive: () => boolean): Promise<void> {
  const template = AUTOWARE_AEB_TEMPLATE;
  const desktop = port.ops.isDesktop();
  let chosenId: string | null = null;
  let projects;
  markStartup("projects-requested");
  try {
    const existing = await port.ops.listProjects();
    markStartup("projects-listed");
    if (existing.length > 0) {
      chosenId = existing[0].project_id;
      if (desktop && existing[0].title === template.title) {
        const document = await port.ops.getProject(chosenId);
        if ((document.snapshots ?? []).length === 0)
          await port.ops.importSnapshot(chosenId, template.graph, document.revision);
      }
    } else if (!desktop) {
      chosenId = template.id;
    } else {
      const created = await port.ops.createProject(template.title, template.sector);
      chosenId = created.project.project_id;
      await port.ops.importSnapshot(chosenId, template.graph, created.revision);
    }
    projects = await port.ops.listProjects();
    markStartup("projects-relisted");
  } catch (error) {
    if (!alive()) return;
    if (!desktop) {
      if ((await loadProject(port, template.id)) !== null && alive())
        port.update({ activeClaimId: template.recommendedClaimId });
      return;
    }
    port.toast("error", port.ops.formatApiError(error), port.t("studio.initializeProjectsFailed"));
    port.update({ projectHubOpen: true });
    return;
  }
  if (!alive()) return;
  port.update({ projects });
  if (port.ops.isCloudPlayground()) {
    port.update({ projectHubOpen: true });
    return;
  }
  if (chosenId === null) {
    port.update({ projectHubOpen: true });
    return;
  }
  const loaded = await loadProject(port, chosenId);
  markStartup("project-loaded");
  if (loaded === null || !alive()) return;
  const keepsTemplateClaim = !desktop || (projects.length === 1 && projects[0].title === template.title);
  if (keepsTemplateClaim) port.update({ activeClaimId: template.recommendedClaimId });
}
