import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { demoEnvelope } from "../../engine/demo/envelope";
import type { EnvelopeRequest, EnvelopeResult } from "../../engine/records/formal";
import { I18nProvider } from "../../i18n";
import { NOMINAL_FAULT_PARAMS } from "../scenario/stoppingMargin";
import { EnvelopeSynthesisPanel, type EnvelopeSynthesisPanelProps } from "./EnvelopeSynthesisPanel";

/** A synthesis whose answers the test releases by hand. */
function manualSynthesis() {
  const calls: Array<{ request: EnvelopeRequest; projectId?: string; resolve: (r: EnvelopeResult) => void; reject: (e: Error) => void }> = [];
  const synthesize = (request: EnvelopeRequest, projectId?: string) =>
    new Promise<EnvelopeResult>((resolve, reject) => calls.push({ request, projectId, resolve, reject }));
  return { calls, synthesize };
}

function panel(props: Partial<EnvelopeSynthesisPanelProps>) {
  const full: EnvelopeSynthesisPanelProps = {
    open: true,
    projectId: "p1",
    faultParams: { ...NOMINAL_FAULT_PARAMS, roadFrictionMu: 0.5 },
    marginBefore: -15,
    onClose: vi.fn(),
    onApplyRepair: vi.fn(async () => false),
    ...props,
  };
  return (
    <I18nProvider>
      <EnvelopeSynthesisPanel {...full} />
    </I18nProvider>
  );
}

const answer = (request: EnvelopeRequest, patch: Partial<EnvelopeResult> = {}): EnvelopeResult => ({ ...demoEnvelope(request), ...patch });

describe("envelope synthesis panel", () => {
  it("sends the kinematics for the project, shows the result and stays open when the studio refuses", async () => {
    const { calls, synthesize } = manualSynthesis();
    const onApplyRepair = vi.fn(async () => false);
    const onClose = vi.fn();
    render(panel({ synthesize, onApplyRepair, onClose }));
    await waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0]!.projectId).toBe("p1");
    expect(calls[0]!.request).toMatchObject({ node_id: "G-OP-001", kinematics: { obstacle_distance_m: 66.63, friction_mu: 0.5 } });
    expect(screen.getByTestId("synthesis-status").textContent).toContain("SOLVING SMT...");
    await act(async () => calls[0]!.resolve(answer(calls[0]!.request)));
    expect(screen.getByTestId("synthesis-status").textContent).toBe("CHECK COMPLETE · CANDIDATE ACCEPTED");
    expect(screen.getByText("-15m").className).toBe("text-alert");
    fireEvent.click(screen.getByTestId("synthesis-apply"));
    await waitFor(() => expect(onApplyRepair).toHaveBeenCalledOnce());
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId("badge-v-max").textContent).toBe("Synthesized: v_max ≤ 86.4 km/h");
  });

  it("closes after an applied repair", async () => {
    const { calls, synthesize } = manualSynthesis();
    const onClose = vi.fn();
    render(panel({ synthesize, onClose, onApplyRepair: async () => true }));
    await waitFor(() => expect(calls).toHaveLength(1));
    await act(async () => calls[0]!.resolve(answer(calls[0]!.request)));
    fireEvent.click(screen.getByTestId("synthesis-apply"));
    await waitFor(() => expect(onClose).toHaveBeenCalledOnce());
  });

  it("ignores the answer of a run started before closing", async () => {
    const { calls, synthesize } = manualSynthesis();
    const view = render(panel({ synthesize }));
    await waitFor(() => expect(calls).toHaveLength(1));
    view.rerender(panel({ synthesize, open: false }));
    view.rerender(panel({ synthesize, open: true }));
    await waitFor(() => expect(calls).toHaveLength(2));
    await act(async () => calls[0]!.resolve(answer(calls[0]!.request, { logs: ["[SYSTEM] stale"] })));
    expect(screen.queryByText("[SYSTEM] stale")).toBeNull();
    await act(async () => calls[1]!.resolve(answer(calls[1]!.request, { logs: ["[SYSTEM] fresh", "[Z3 SMT] Synthesized v_max = 70"] })));
    expect(screen.getByText("[SYSTEM] fresh").closest(".log-line")?.getAttribute("data-style")).toBe("system");
    expect(screen.getByText("[Z3 SMT] Synthesized v_max = 70").closest(".log-line")?.getAttribute("data-style")).toBe("success");
  });

  it("shows a failure as a solver error with its log line and keeps apply disabled", async () => {
    const { calls, synthesize } = manualSynthesis();
    render(panel({ synthesize, marginBefore: null }));
    await waitFor(() => expect(calls).toHaveLength(1));
    await act(async () => calls[0]!.reject(new Error("422 friction_mu")));
    expect(screen.getByTestId("synthesis-status").textContent).toBe("SOLVER ERROR");
    expect(screen.getByTestId("synthesis-status").getAttribute("title")).toBe("422 friction_mu");
    expect(screen.getByText("[ERROR] Z3 SMT Envelope Synthesis failed: 422 friction_mu")).toBeTruthy();
    expect((screen.getByTestId("synthesis-apply") as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("n/a")).toBeTruthy();
  });

  it("accepts a safe result without a repair to apply, and sends the Autoware fixture when asked", async () => {
    const { calls, synthesize } = manualSynthesis();
    render(panel({ synthesize, useAutowareFixture: true, marginBefore: 2 }));
    await waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0]!.request.kinematics.v0_kph).toBe(86.28216716245572);
    expect(screen.getByText(/Separate Autoware rule input/)).toBeTruthy();
    const safe = answer(calls[0]!.request);
    await act(async () => calls[0]!.resolve({ ...safe, is_safe: true, synthesized_parameters: { ...safe.synthesized_parameters, remediable: false } }));
    expect(screen.getByTestId("synthesis-status").textContent).toBe("CHECK COMPLETE · CANDIDATE ACCEPTED");
    expect((screen.getByTestId("synthesis-apply") as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("UNREPAIRABLE_VIOLATION")).toBeTruthy();
  });
});
