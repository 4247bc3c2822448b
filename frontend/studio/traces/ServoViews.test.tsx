import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { ServoParameterControls } from "./ServoParameterControls";
import { ServoSamplePlot } from "./ServoSamplePlot";
import { INITIAL_SERVO_PARAMS } from "./servoParams";

describe("servo reference views", () => {
  it("labels each slider with its value and unit and stores a moved slider's number", () => {
    const onChange = vi.fn();
    render(
      <I18nProvider>
        <ServoParameterControls params={INITIAL_SERVO_PARAMS} onChange={onChange} />
      </I18nProvider>,
    );
    expect(screen.getByText("Delay · 2 tick (10 ms)")).toBeTruthy();
    expect(screen.getByText("Angular jerk ceiling · 150 rad/s³")).toBeTruthy();
    fireEvent.change(screen.getByTestId("servo-shaft-stiffness"), { target: { value: "12.5" } });
    expect(onChange).toHaveBeenCalledWith({ ...INITIAL_SERVO_PARAMS, shaftStiffnessNmPerRad: 12.5 });
    expect(screen.getByTestId("servo-verification-status").textContent).toBe(
      "UNPROVEN · Parameter changes require servo synthesis and replay; no MUS is attached.",
    );
  });

  it("says no plot was produced when it has no samples", () => {
    render(
      <I18nProvider>
        <ServoSamplePlot samples={[]} torqueMaxNm={1} />
      </I18nProvider>,
    );
    expect(screen.getByRole("img", { name: "Time chart of supplied servo samples" })).toBeTruthy();
    expect(screen.getByText("No telemetry; no plot or physical decision was produced.")).toBeTruthy();
  });
});
