import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { JsonIngestPanel } from "./JsonIngestPanel";

function renderPanel(onCommit = vi.fn(async () => undefined)) {
  const onClose = vi.fn();
  render(
    <I18nProvider>
      <JsonIngestPanel expectedRevision={4} isUploading={false} onCommit={onCommit} onClose={onClose} />
    </I18nProvider>,
  );
  return { onCommit, onClose };
}

const fileOf = (text: string, name = "graph.json") => new File([text], name, { type: "application/json" });

describe("JSON ingest panel", () => {
  it("shows an accepted graph with defaults, size and fingerprint, then commits and closes", async () => {
    const user = userEvent.setup();
    const { onCommit, onClose } = renderPanel();
    const text = JSON.stringify({ graph_id: "g-1", nodes: [{ id: "A" }], edges: [] }).padEnd(1536, " ");
    await user.upload(screen.getByTestId("json-ingest-file"), fileOf(text));
    const commit = await screen.findByTestId("json-ingest-commit");
    const panel = screen.getByTestId("json-ingest-panel").textContent!;
    expect(panel).toContain("g-1 (v0.5)");
    expect(panel).toContain("graph.json · 2 KB");
    expect(panel).toContain("1 nodes · 0 edges");
    expect(panel).toMatch(/[0-9a-f]{64}/);
    expect(commit.textContent).toBe("Commit snapshot to project (R4)");
    await act(async () => user.click(commit));
    expect(onCommit).toHaveBeenCalledWith(
      expect.objectContaining({ graph_id: "g-1", schema_version: "0.5", revision: 4 }),
    );
    expect(onClose).toHaveBeenCalled();
  });

  it("shows the validation message and offers nothing to commit", async () => {
    const user = userEvent.setup();
    const { onCommit } = renderPanel();
    await user.upload(screen.getByTestId("json-ingest-file"), fileOf("{broken"));
    expect((await screen.findByTestId("json-ingest-error")).textContent).toBe("The file is not valid JSON.");
    expect(screen.queryByTestId("json-ingest-commit")).toBeNull();
    expect(onCommit).not.toHaveBeenCalled();
  });
});
