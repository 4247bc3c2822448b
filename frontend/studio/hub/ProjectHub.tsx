// Full-window hub: reference templates, a create form and the saved projects. Its form state
// outlives closing, since the studio keeps it mounted.
import { useEffect, useState } from "react";
import { Boxes, FolderOpen, Plus, Sparkles, X } from "lucide-react";
import type { ProjectRecord } from "../../engine";
import { STUDIO_I18N, useI18n } from "../../i18n";
import { TEMPLATES, type ProjectTemplate } from "../../model";
import { arrangeTemplates, SECTOR_ORDER, sectorLabel, templateTexts, type Sector } from "./templateCatalogue";

type HubTab = "templates" | "create" | "saved";

export interface ProjectHubProps {
  open: boolean;
  projects: readonly ProjectRecord[];
  currentProjectId: string | null;
  isLoading: boolean;
  /** False for the viewer role: loading a template and creating a project are writes. */
  canWrite?: boolean;
  onClose: () => void;
  onCreateProject: (title: string, sector: string) => Promise<void>;
  onLoadTemplate: (template: ProjectTemplate) => Promise<void>;
  onSelectProject: (projectId: string) => void;
}

const CATALOGUE = arrangeTemplates(TEMPLATES);

export function ProjectHub(props: ProjectHubProps) {
  const { locale, t } = useI18n();
  const hub = STUDIO_I18N[locale].hub;
  const [tab, setTab] = useState<HubTab>("templates");
  const [title, setTitle] = useState("");
  const [sector, setSector] = useState<Sector>("automotive");
  const [busy, setBusy] = useState(false);
  const { open, onClose } = props;
  const canWrite = props.canWrite ?? true;
  const writeTitle = canWrite ? undefined : t("studio.viewerDisabled");

  useEffect(() => {
    if (!open) return undefined;
    const previousOverflow = document.body.style.overflow;
    document.body.style.overflow = "hidden";
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => {
      document.body.style.overflow = previousOverflow;
      window.removeEventListener("keydown", onKey);
    };
  }, [open, onClose]);

  if (!open) return null;

  const loadTemplate = async (template: ProjectTemplate) => {
    if (busy || !canWrite) return;
    setBusy(true);
    try {
      await props.onLoadTemplate(template);
      onClose();
    } catch {
      // The action already showed its toast; the hub stays open.
    } finally {
      setBusy(false);
    }
  };

  const create = async () => {
    const trimmed = title.trim();
    if (busy || !canWrite || trimmed === "") return;
    setBusy(true);
    try {
      await props.onCreateProject(trimmed, sector);
      setTitle("");
      onClose();
    } catch {
      // Reported by the action; keep the form as typed.
    } finally {
      setBusy(false);
    }
  };

  const counts = (template: ProjectTemplate) => t("project.graphCounts", { nodes: template.graph.nodes.length, edges: template.graph.edges.length });

  return (
    <div className="hub-backdrop">
      <div className="hub" role="dialog" aria-modal="true" aria-label={hub.title} data-testid="project-hub">
        <header className="hub__header">
          <div>
            <h1>{hub.title}</h1>
            <p>{hub.subtitle}</p>
          </div>
          <button type="button" className="icon-btn" aria-label={t("common.close")} title={t("common.close")} onClick={onClose} data-testid="project-hub-close">
            <X size={18} aria-hidden />
          </button>
        </header>
        <nav className="hub__tabs" role="tablist">
          {(
            [
              ["templates", t("project.templatesTab"), Boxes],
              ["create", t("project.createTab"), Plus],
              ["saved", t("project.savedTab", { count: props.projects.length }), FolderOpen],
            ] as const
          ).map(([name, label, Icon]) => (
            <button key={name} type="button" role="tab" aria-selected={tab === name} onClick={() => setTab(name)} data-testid={`hub-tab-${name}`}>
              <Icon size={14} aria-hidden />
              {label}
            </button>
          ))}
        </nav>
        <div className="hub__body">
          {tab === "templates" && (
            <>
              <p className="hub__guide">{t("project.templatesGuide")}</p>
              {CATALOGUE.featured !== null && (
                <section className="hub-featured">
                  <div className="hub-featured__meta">
                    <span className="hub-featured__heading">
                      <Sparkles size={14} aria-hidden /> {hub.featured}
                    </span>
                    <span className="chip chip--amber">{hub.phase2_badge}</span>
                    <span className="chip chip--mono">CARLEMAN / HOCBF / SIMPLEX</span>
                  </div>
                  <h2>{hub.phase2_title}</h2>
                  <p>{hub.phase2_note}</p>
                  <div className="hub-card__footer">
                    <span className="hub-card__counts">{counts(CATALOGUE.featured)}</span>
                    <button
                      type="button"
                      className="studio-btn studio-btn--primary"
                      disabled={busy || !canWrite}
                      title={writeTitle}
                      onClick={() => void loadTemplate(CATALOGUE.featured!)}
                      data-testid={`hub-load-${CATALOGUE.featured.id}`}
                    >
                      {hub.load_template}
                    </button>
                  </div>
                </section>
              )}
              <h2 className="hub__section-title">{hub.other_models}</h2>
              {CATALOGUE.groups.map((group) => (
                <section key={group.sector} className="hub-group">
                  <h3>{hub[group.sector]}</h3>
                  <div className="hub-grid">
                    {group.templates.map((template) => {
                      const texts = templateTexts(template, t);
                      return (
                        <article key={template.id} className="hub-card" data-testid={`hub-template-${template.id}`}>
                          <span className="chip">{sectorLabel(template.sector, t)}</span>
                          <h4>{texts.title}</h4>
                          <p>{texts.description}</p>
                          <div className="hub-card__footer">
                            <span className="hub-card__counts">{counts(template)}</span>
                            <button
                              type="button"
                              className="studio-btn"
                              disabled={busy || !canWrite}
                              title={writeTitle}
                              onClick={() => void loadTemplate(template)}
                              data-testid={`hub-load-${template.id}`}
                            >
                              {hub.load_template}
                            </button>
                          </div>
                        </article>
                      );
                    })}
                  </div>
                </section>
              ))}
            </>
          )}
          {tab === "create" && (
            <form
              className="hub-form"
              onSubmit={(event) => {
                event.preventDefault();
                void create();
              }}
            >
              <label>
                <span>{t("project.titleLabel")}</span>
                <input value={title} required placeholder={t("project.titlePlaceholder")} onChange={(e) => setTitle(e.target.value)} data-testid="hub-create-title" />
              </label>
              <label>
                <span>{t("project.sectorLabel")}</span>
                <select value={sector} onChange={(e) => setSector(e.target.value as Sector)} data-testid="hub-create-sector">
                  {SECTOR_ORDER.map((name) => (
                    <option key={name} value={name}>
                      {sectorLabel(name, t)}
                    </option>
                  ))}
                </select>
              </label>
              <button
                type="submit"
                className="studio-btn studio-btn--primary"
                disabled={busy || !canWrite || title.trim() === ""}
                title={writeTitle}
                data-testid="hub-create-submit"
              >
                {busy ? t("project.creating") : t("project.createAndOpen")}
              </button>
            </form>
          )}
          {tab === "saved" && <SavedProjects {...props} />}
        </div>
      </div>
    </div>
  );
}

function SavedProjects(props: ProjectHubProps) {
  const { locale, t } = useI18n();
  if (props.isLoading) return <p className="hub__guide">{t("project.loading")}</p>;
  if (props.projects.length === 0) return <p className="hub__guide">{t("project.noneSaved")}</p>;
  return (
    <ul className="hub-saved">
      {props.projects.map((project) => {
        const current = project.project_id === props.currentProjectId;
        const created = new Date(project.created_at);
        return (
          <li key={project.project_id}>
            <button
              type="button"
              className={`hub-saved__row ${current ? "is-current" : ""}`}
              onClick={() => {
                props.onSelectProject(project.project_id);
                props.onClose();
              }}
              data-testid={`hub-project-${project.project_id}`}
            >
              <span className="hub-saved__title">
                {project.title}
                {current && <span className="chip chip--emerald">{t("project.active")}</span>}
              </span>
              <span className="hub-saved__id gsn-mono">ID: {project.project_id}</span>
              <span className="chip">{sectorLabel(project.sector, t)}</span>
              <span className="hub-saved__date">{Number.isNaN(created.getTime()) ? project.created_at : created.toLocaleDateString(locale)}</span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
