import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { TemporalObservation } from "../../engine/records/temporal";
import { I18nProvider } from "../../i18n";
import { TemporalReplayTrace } from "./TemporalReplayTrace";

function trace(observations: TemporalObservation[]) {
  render(
    <I18nProvider>
      <TemporalReplayTrace observations={observations} onSource={vi.fn()} />
    </I18nProvider>,
  );
  return screen.getByTestId("temporal-oscilloscope");
}

describe("replay trace", () => {
  it("says that there is no replay when the trace is empty", () => {
    const shown = trace([]);
    expect(shown).toHaveTextContent(/^No checked replay trace; no signal generated\.$/);
    expect(screen.queryAllByTestId("temporal-trace-row")).toHaveLength(0);
  });

  it("shows rows but no chart when the outputs are not the fault and safe signals", () => {
    const shown = trace([
      { tick: 0, time_seconds: 0, state: { position: "0" }, new_deadline: 5 },
      { tick: 1, time_seconds: 0.1, state: { position: "5/2" } },
    ]);
    expect(shown).toHaveTextContent("Exact replay trace · 2 samples");
    expect(shown).toHaveTextContent("Values are model samples, not physical telemetry.");
    expect(screen.queryByRole("img")).toBeNull();
    const rows = screen
      .getAllByTestId("temporal-trace-row")
      .map((r) => [...r.children].map((c) => c.textContent));
    expect(rows).toEqual([
      ["0 / 0", '{"position":"0"}', "5", ""],
      ["1 / 0.1", '{"position":"5/2"}', "—", ""],
    ]);
  });
});
