import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { ProjectRecord } from "../../engine";
import { I18nProvider } from "../../i18n";
import { ProjectHub, type ProjectHubProps } from "./ProjectHub";

const project = (id: string, sector: string): ProjectRecord => ({
  schema_version: "talvek-project/0.1",
  project_id: id,
  title: `Project ${id}`,
  sector,
  created_at: "2026-09-25T00:00:00Z",
});

function renderHub(overrides: Partial<ProjectHubProps> = {}) {
  const props: ProjectHubProps = {
    open: true,
    projects: [project("p1", "automotive"), project("p2", "maritime")],
    currentProjectId: "p2",
    isLoading: false,
    onClose: vi.fn(),
    onCreateProject: vi.fn(async () => undefined),
    onLoadTemplate: vi.fn(async () => undefined),
    onSelectProject: vi.fn(),
    ...overrides,
  };
  const view = render(
    <I18nProvider>
      <ProjectHub {...props} />
    </I18nProvider>,
  );
  return { props, view };
}

describe("project hub", () => {
  it("ignores a second template click while the first load runs, and closes after success", async () => {
    const user = userEvent.setup();
    let finish: () => void = () => undefined;
    const onLoadTemplate = vi.fn((_template: unknown) => new Promise<void>((resolve) => (finish = resolve)));
    const { props } = renderHub({ onLoadTemplate });
    await user.click(screen.getByTestId("hub-load-pump-review"));
    await user.click(screen.getByTestId("hub-load-aeb-safety-case"));
    expect(onLoadTemplate).toHaveBeenCalledTimes(1);
    expect(onLoadTemplate.mock.calls[0][0]).toMatchObject({
      id: "pump-review",
      title: "Synthetic Pump Review",
    });
    await act(async () => finish());
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it("stays open after a failed template load", async () => {
    const user = userEvent.setup();
    const { props } = renderHub({ onLoadTemplate: vi.fn(async () => Promise.reject(new Error("409"))) });
    await user.click(screen.getByTestId("hub-load-pump-review"));
    expect(props.onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId<HTMLButtonElement>("hub-load-pump-review").disabled).toBe(false);
  });

  it("keeps the create button disabled for a blank title and sends the trimmed title", async () => {
    const user = userEvent.setup();
    const { props } = renderHub();
    await user.click(screen.getByTestId("hub-tab-create"));
    const submit = screen.getByTestId<HTMLButtonElement>("hub-create-submit");
    await user.type(screen.getByTestId("hub-create-title"), "   ");
    expect(submit.disabled).toBe(true);
    await user.type(screen.getByTestId("hub-create-title"), " Steering case ");
    await user.selectOptions(screen.getByTestId("hub-create-sector"), "aerospace");
    await user.click(submit);
    expect(props.onCreateProject).toHaveBeenCalledWith("Steering case", "aerospace");
    expect(props.onClose).toHaveBeenCalled();
  });

  it("lists saved projects with the active badge and raw unknown sectors; Escape closes from any tab", async () => {
    const user = userEvent.setup();
    const { props } = renderHub();
    expect(screen.getByTestId("hub-tab-saved").textContent).toContain("Saved projects (2)");
    await user.click(screen.getByTestId("hub-tab-saved"));
    expect(screen.getByTestId("hub-project-p2").textContent).toContain("ACTIVE");
    expect(screen.getByTestId("hub-project-p2").textContent).toContain("maritime");
    expect(screen.getByTestId("hub-project-p1").textContent).toContain("Automotive (ISO 26262)");
    expect(document.body.style.overflow).toBe("hidden");
    await user.click(screen.getByTestId("hub-project-p1"));
    expect(props.onSelectProject).toHaveBeenCalledWith("p1");
    await user.keyboard("{Escape}");
    expect(props.onClose).toHaveBeenCalledTimes(2);
  });

  it("shows the loading text and still counts the given list while loading", async () => {
    const user = userEvent.setup();
    renderHub({ isLoading: true });
    await user.click(screen.getByTestId("hub-tab-saved"));
    expect(screen.getByText("Loading projects…")).toBeInTheDocument();
    expect(screen.getByTestId("hub-tab-saved").textContent).toContain("(2)");
  });
});
