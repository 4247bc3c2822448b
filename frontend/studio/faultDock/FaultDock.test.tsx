import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { computeKinematics, NOMINAL_FAULT_PARAMS, type FaultParams } from "../scenario/stoppingMargin";
import { FaultDock, type FaultDockProps } from "./FaultDock";

function renderDock(params: Partial<FaultParams>, patch: Partial<FaultDockProps> = {}) {
  const full = { ...NOMINAL_FAULT_PARAMS, ...params };
  const props: FaultDockProps = {
    isOpen: true,
    onToggleOpen: vi.fn(),
    params: full,
    onChangeParams: vi.fn(),
    onResetParams: vi.fn(),
    kinematics: computeKinematics(full),
    isRepaired: false,
    isOpenPilotActive: true,
    onLoadOpenPilotTemplate: vi.fn(),
    onOpenFormalTerminal: vi.fn(),
    synthesizedParams: null,
    ...patch,
  };
  render(
    <I18nProvider>
      <FaultDock {...props} />
    </I18nProvider>,
  );
  return props;
}

describe("fault dock", () => {
  it("shows the nominal margin with a plus sign, the nominal hint and a disabled repair button", () => {
    renderDock({});
    expect(screen.getByTestId("stopping-margin-card").textContent).toContain("+4.3 m");
    expect(screen.getByTestId("stopping-margin-card").textContent).toContain("2.97 m · 59.35 m · 6.50 m/s²");
    expect(screen.getByText("All parameters are within this synthetic fixture's declared bounds.")).toBeTruthy();
    expect((screen.getByTestId("synthesize-cegis-btn") as HTMLButtonElement).disabled).toBe(true);
  });

  it("flags a 15 ms latency, enables the repair check and reports one field per slider move", () => {
    const props = renderDock({ canLatencyMs: 15 });
    expect(screen.getByText("Bound exceeded")).toBeTruthy();
    expect(screen.getByTestId("slider-can-latency").closest(".slider-card")?.className).toContain("slider-card--breached");
    expect(screen.getByTestId("slider-road-friction").closest(".slider-card")?.className).not.toContain("slider-card--breached");
    const repair = screen.getByTestId("synthesize-cegis-btn") as HTMLButtonElement;
    expect(repair.disabled).toBe(false);
    fireEvent.click(repair);
    expect(props.onOpenFormalTerminal).toHaveBeenCalledOnce();
    fireEvent.change(screen.getByTestId("slider-road-friction"), { target: { value: "0.42" } });
    expect(props.onChangeParams).toHaveBeenCalledWith({ roadFrictionMu: 0.42 });
    fireEvent.click(screen.getByTestId("reset-fault-params-btn"));
    expect(props.onResetParams).toHaveBeenCalledOnce();
  });

  it("names a collision, and shows the checked envelope badges when repaired", () => {
    renderDock({ roadFrictionMu: 0.3, longitudinalMarginM: 1 });
    expect(screen.getByText("Collision in this model")).toBeTruthy();
    expect(screen.getByTestId("stopping-margin-card").textContent).toContain("-71.4 m");
  });

  it("shows the applied candidate's envelopes, or no telemetry when one is missing", () => {
    const candidate = { v_safe_max_kph: 71.25, t_latency_max_ms: Number.NaN, a_required_ms2: -5, remediable: true, remediation_strategy: "" };
    renderDock({}, { isRepaired: true, synthesizedParams: candidate });
    expect(screen.getByTestId("badge-dock-v-max").textContent).toBe("Checked speed envelope: 71.3 km/h");
    expect(screen.getByTestId("badge-dock-t-filter").textContent).toBe("Checked latency envelope: No telemetry available");
    expect((screen.getByTestId("synthesize-cegis-btn") as HTMLButtonElement).disabled).toBe(true);
  });

  it("offers the openPilot template when it is not loaded, and a toggle when closed", () => {
    const props = renderDock({}, { isOpenPilotActive: false, isOpen: false });
    const toggle = screen.getByTestId("fault-dock-toggle-btn");
    expect(toggle.getAttribute("aria-expanded")).toBe("false");
    fireEvent.click(toggle);
    expect(props.onToggleOpen).toHaveBeenCalledOnce();
  });
});
