import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { RunRecord, SnapshotRecord } from "../../engine";
import { I18nProvider } from "../../i18n";
import { PUMP_REVIEW_TEMPLATE } from "../../model";
import { AnalysisBar, type AnalysisBarProps } from "./AnalysisBar";

const graph = PUMP_REVIEW_TEMPLATE.graph;
const snapshot = { snapshot_id: "s1", graph_digest: "d", graph } as SnapshotRecord;
const goals = graph.nodes.filter((n) => n.kind === "goal");
const solutions = graph.nodes.filter((n) => n.kind === "solution");

function renderBar(patch: Partial<AnalysisBarProps> = {}) {
  const utilities = document.createElement("div");
  document.body.append(utilities);
  const props: AnalysisBarProps = {
    snapshot,
    runs: [],
    isRunning: false,
    activeClaimId: "G1",
    goals,
    solutions,
    autowareTarget: null,
    utilities,
    onChooseClaim: vi.fn(),
    onScanGaps: vi.fn(),
    onSimulate: vi.fn(async () => undefined),
    onExportAudit: vi.fn(),
    onDownload: vi.fn(),
    onAutowareFault: vi.fn(async () => undefined),
    ...patch,
  };
  render(
    <I18nProvider>
      <AnalysisBar {...props} />
    </I18nProvider>,
  );
  return { props, utilities, user: userEvent.setup() };
}

describe("analysis bar", () => {
  it("lists the goals as target claims and disables the runs without a snapshot", () => {
    renderBar({ snapshot: null });
    const select = screen.getByTestId<HTMLSelectElement>("actionbar-target-claim-select");
    expect([...select.options].map((o) => o.textContent)).toEqual([
      "G (Synthetic pump shutdown ...)",
      "G1 (Synthetic response timin...)",
      "G2 (Synthetic diagnostic cla...)",
      "U (Synthetic disconnected c...)",
    ]);
    for (const id of [
      "actionbar-target-claim-select",
      "actionbar-scan-gaps-btn",
      "actionbar-simulate-fault-btn",
    ])
      expect(screen.getByTestId<HTMLButtonElement>(id).disabled).toBe(true);
  });

  it("opens the form preset to the target claim and first solution and sends the bounds as typed", async () => {
    const { props, user } = renderBar();
    await user.click(screen.getByTestId("actionbar-simulate-fault-btn"));
    expect(screen.getByTestId<HTMLSelectElement>("simulation-claim-select").value).toBe("G1");
    expect(screen.getByTestId<HTMLSelectElement>("simulation-evidence-select").value).toBe("E");
    await user.click(screen.getByTestId("simulation-change-replace"));
    await user.clear(screen.getByTestId("simulation-lower-bound"));
    await user.type(screen.getByTestId("simulation-lower-bound"), "0.4");
    await user.clear(screen.getByTestId("simulation-upper-bound"));
    await user.type(screen.getByTestId("simulation-upper-bound"), "7/10");
    await user.click(screen.getByTestId("simulate-impact-btn"));
    expect(props.onSimulate).toHaveBeenCalledWith({
      claimId: "G1",
      evidenceId: "E",
      changeType: "replace",
      lowerText: "0.4",
      upperText: "7/10",
    });
    await waitFor(() => expect(screen.queryByTestId("simulation-form")).toBeNull());
    // What was typed is still there at the next opening.
    await user.click(screen.getByTestId("actionbar-simulate-fault-btn"));
    expect(screen.getByTestId<HTMLInputElement>("simulation-lower-bound").value).toBe("0.4");
  });

  it("with an Autoware target the fault button runs the parameter fault instead", async () => {
    let finish: () => void = () => undefined;
    const onAutowareFault = vi.fn(() => new Promise<void>((done) => (finish = done)));
    const { user } = renderBar({
      autowareTarget: { paramKey: "max_longitudinal_margin", evidenceNodeId: "Sn-DECEL-LIMIT" },
      onAutowareFault,
    });
    const button = screen.getByTestId<HTMLButtonElement>("actionbar-simulate-fault-btn");
    expect(button.textContent).toBe("Simulate fault: max_longitudinal_margin");
    expect(button.title).toBe(
      "Evaluate Autoware parameter max_longitudinal_margin for Evidence Sn-DECEL-LIMIT",
    );
    await user.click(button);
    expect(onAutowareFault).toHaveBeenCalledTimes(1);
    expect(button.disabled).toBe(true);
    expect(screen.queryByTestId("simulation-form")).toBeNull();
    finish();
    await waitFor(() => expect(button.disabled).toBe(false));
  });

  it("puts export and history into the tools row, with the run count and the history cards", async () => {
    const run = {
      run_id: "r-1",
      request: { snapshot: { snapshot_id: "s1", graph_digest: "d" }, operation: "gaps" },
      started_at: "2026-12-16T10:00:00Z",
      status: "completed",
      scope: "modelled",
      artifact: { digest: "x", byte_length: 511, media_type: "application/json" },
      error: null,
    } as RunRecord;
    const { props, utilities, user } = renderBar({ runs: [run], isRunning: true });
    const tools = within(utilities);
    expect(tools.getByTestId<HTMLButtonElement>("actionbar-export-audit-btn").disabled).toBe(true);
    expect(screen.getByTestId<HTMLButtonElement>("actionbar-scan-gaps-btn").disabled).toBe(true);
    expect(tools.getByTestId("actionbar-run-count").textContent).toBe("1");
    await user.click(tools.getByTestId("actionbar-run-history-btn"));
    const card = screen.getByTestId("run-card-r-1");
    expect(card.textContent).toContain("COMPLETED");
    await user.click(within(card).getByRole("button", { name: "Download (0 KB)" }));
    expect(props.onDownload).toHaveBeenCalledWith(run);
  });

  it("shows no tools-row buttons while the row is closed", () => {
    renderBar({ utilities: null });
    expect(screen.queryByTestId("actionbar-export-audit-btn")).toBeNull();
  });
});
