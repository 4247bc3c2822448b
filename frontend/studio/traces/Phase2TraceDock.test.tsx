import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { DEFAULT_PHASE2_PARAMS } from "../../engine";
import { I18nProvider } from "../../i18n";
import type { Phase2DisplayMode } from "../canvas/nodePipeline";
import { Phase2TraceDock, type Phase2TraceDockProps } from "./Phase2TraceDock";

function renderDock(patch: Partial<Phase2TraceDockProps> = {}) {
  const props: Phase2TraceDockProps = {
    params: DEFAULT_PHASE2_PARAMS,
    onChange: vi.fn(),
    onRun: vi.fn(),
    running: false,
    displayMode: null,
    error: null,
    ...patch,
  };
  render(
    <I18nProvider>
      <Phase2TraceDock {...props} />
    </I18nProvider>,
  );
  return props;
}

const input = (testId: string) => screen.getByTestId(testId) as HTMLInputElement;

describe("phase-2 trace dock", () => {
  it("shows a fraction as entered while the slider sits at its fallback, and stores the slider's decimal", () => {
    const props = renderDock({ params: { ...DEFAULT_PHASE2_PARAMS, initialAngle: "4/5" } });
    expect(input("phase2-initial-angle").value).toBe("0.8");
    expect(screen.getByText("Initial angle · 4/5 rad")).toBeTruthy();
    fireEvent.change(input("phase2-initial-angle"), { target: { value: "-0.5" } });
    expect(props.onChange).toHaveBeenCalledWith({ ...DEFAULT_PHASE2_PARAMS, initialAngle: "-0.5" });
  });

  it("sets the torque slider from the text and the fault switch from the flag", () => {
    const props = renderDock({ params: { initialAngle: "0.8", torqueMax: "2.5", injectNeuralFault: true } });
    expect(input("phase2-torque-max").value).toBe("2.5");
    expect(screen.getByText("Torque ceiling · 2.5 N·m")).toBeTruthy();
    expect(input("phase2-inject-fault").checked).toBe(true);
    fireEvent.click(input("phase2-inject-fault"));
    expect(props.onChange).toHaveBeenCalledWith({
      initialAngle: "0.8",
      torqueMax: "2.5",
      injectNeuralFault: false,
    });
  });

  it("disables every input while a run is going and says so on the button", () => {
    const props = renderDock({ running: true });
    for (const id of ["phase2-initial-angle", "phase2-torque-max", "phase2-inject-fault", "phase2-run"])
      expect(input(id).disabled).toBe(true);
    expect(screen.getByTestId("phase2-run").textContent).toBe("Computing…");
    fireEvent.click(screen.getByTestId("phase2-run"));
    expect(props.onRun).not.toHaveBeenCalled();
  });

  it("runs on the button when idle", () => {
    const props = renderDock();
    expect(screen.getByTestId("phase2-run").textContent).toBe("Run sampled trace");
    fireEvent.click(screen.getByTestId("phase2-run"));
    expect(props.onRun).toHaveBeenCalledOnce();
  });

  it.each<[Phase2DisplayMode, string | null, string]>([
    [null, null, "Trace not yet executed"],
    ["sto", null, "STO_REQUESTED · Hardware unverified"],
    ["fallback", null, "ACTIVE_FALLBACK · Sampled"],
    ["nominal", null, "HPC_ENGAGED · Unchecked"],
    [null, "cp_engine_unavailable", "Error: cp_engine_unavailable"],
    ["sto", "phase2_digest_mismatch", "Error: phase2_digest_mismatch"],
    ["nominal", "phase2_http_500", "Error: phase2_http_500"],
  ])("mode %s with error %s reads %j", (displayMode, error, text) => {
    renderDock({ displayMode, error });
    expect(screen.getByTestId("phase2-mode").textContent).toBe(text);
  });
});
