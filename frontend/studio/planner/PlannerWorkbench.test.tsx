import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { demoAutowareConfig, demoAutowareEvaluation } from "../../engine/demo/autoware";
import type {
  AutowareBridgeResult,
  AutowareConfig,
  AutowareCppScanProposal,
  AutowareCppScanResult,
  AutowareEvaluationRequest,
} from "../../engine/records/autoware";
import { I18nProvider } from "../../i18n";
import { PlannerWorkbench, type PlannerWorkbenchProps } from "./PlannerWorkbench";
import type { PlannerOps } from "./usePlannerWorkbench";

interface Pending<Req, Res> {
  request: Req;
  resolve: (value: Res) => void;
  reject: (error: unknown) => void;
}

/** Engine calls held until the test answers them, in any order. */
function heldOps() {
  const configs: Array<Pending<void, AutowareConfig>> = [];
  const evaluations: Array<Pending<AutowareEvaluationRequest, AutowareBridgeResult>> = [];
  const scans: Array<Pending<unknown, AutowareCppScanResult>> = [];
  const hold =
    <Req, Res>(list: Array<Pending<Req, Res>>) =>
    (request: Req) =>
      new Promise<Res>((resolve, reject) => list.push({ request, resolve, reject }));
  const ops: PlannerOps = {
    getAutowareConfig: () => hold(configs)(undefined),
    evaluateAutowareConfig: hold(evaluations),
    getAutowareCppSample: () => hold(scans)("sample"),
    scanAutowareCpp: hold(scans),
    formatApiError: (error) => (error instanceof Error ? error.message : ""),
  };
  return { ops, configs, evaluations, scans };
}

function workbench(ops: PlannerOps, patch: Partial<PlannerWorkbenchProps> = {}) {
  const props: PlannerWorkbenchProps = {
    open: true,
    onClose: vi.fn(),
    onInjectFault: vi.fn(),
    activeFaultKey: null,
    ops,
    ...patch,
  };
  return { props, element: <I18nProvider>{<PlannerWorkbench {...props} />}</I18nProvider> };
}

async function opened() {
  const held = heldOps();
  const { props, element } = workbench(held.ops);
  const view = render(element);
  await act(async () => held.configs[0]!.resolve(demoAutowareConfig()));
  return { ...held, props, view };
}

function slide(key: string, value: number) {
  fireEvent.change(screen.getByTestId(`autoware-slider-${key}`), { target: { value: String(value) } });
}

const rule = (key: string) => screen.getByTestId(`autoware-rule-${key}`).textContent;

afterEach(() => vi.restoreAllMocks());

describe("planner workbench", () => {
  it("injects the engine's breach of the moved key: 3.4 m on the longitudinal margin", async () => {
    const { evaluations, props } = await opened();
    slide("max_longitudinal_margin", 3.4);
    expect(evaluations[0]!.request.parameters).toMatchObject({
      max_longitudinal_margin: 3.4,
      min_longitudinal_margin: 2.5,
      emergency_stop_acceleration: -4.5,
      hold_stop_margin_distance: 0.5,
      detection_hysteresis_ms: 100,
      stop_margin: 2, // merged in from the loaded evaluation
    });
    await act(async () => evaluations[0]!.resolve(demoAutowareEvaluation(evaluations[0]!.request)));
    expect(props.onInjectFault).toHaveBeenCalledWith({
      paramKey: "max_longitudinal_margin",
      evidenceNodeId: "Sn-DECEL-LIMIT",
      value: 3.4,
      reason: "Longitudinal margin 3.4m breached stopping requirement (>= 3.5m)",
    });
  });

  it("shows local demo rules but injects only what the engine marks violated", async () => {
    const { evaluations, props } = await opened();
    slide("min_longitudinal_margin", 1.2);
    expect(rule("min_longitudinal_margin")).toBe("DEMO RULE BREACH");
    await act(async () => evaluations[0]!.resolve(demoAutowareEvaluation(evaluations[0]!.request)));
    expect(props.onInjectFault).not.toHaveBeenCalled();

    const cases: Array<[number, string]> = [
      [-3.0, "Within demo rule"],
      [-2.9, "DEMO RULE BREACH"],
    ];
    for (const [value, text] of cases) {
      slide("emergency_stop_acceleration", value);
      expect(rule("emergency_stop_acceleration")).toBe(text);
    }
  });

  it("applies only the latest answer when two moves cross on the wire", async () => {
    const { evaluations, props } = await opened();
    slide("max_longitudinal_margin", 2);
    slide("max_longitudinal_margin", 5.5);
    await act(async () => evaluations[1]!.resolve(demoAutowareEvaluation(evaluations[1]!.request)));
    await act(async () => evaluations[0]!.resolve(demoAutowareEvaluation(evaluations[0]!.request)));
    expect(props.onInjectFault).not.toHaveBeenCalled();
    expect(screen.queryByTestId("autoware-breach-box")).toBeNull();
    expect(screen.getByTestId("autoware-value-max_longitudinal_margin").textContent).toBe("5.5 m");
    expect(screen.getByTestId("autoware-impact-Sn-DECEL-LIMIT").textContent).toContain("NO DEMO BREACH");
  });

  it("resets to nominal values without injecting, and the breach box goes with the reset's answer", async () => {
    const { evaluations, props } = await opened();
    const breached = demoAutowareEvaluation({ parameters: { max_longitudinal_margin: 2 } });
    slide("min_longitudinal_margin", 1.0); // the engine's answer is about another key: no injection
    await act(async () => evaluations[0]!.resolve(breached));
    expect(screen.getByTestId("autoware-breach-box").textContent).toContain("Longitudinal margin 2.0m");
    expect(screen.getByTestId("autoware-impact-Sn-DECEL-LIMIT").textContent).toContain("DEMO OVERLAY ACTIVE");
    expect(screen.getByTestId("autoware-footer-simulate").textContent).toBe(
      "Simulate Fault on max_longitudinal_margin",
    );
    fireEvent.click(screen.getByTestId("autoware-reset"));
    expect(evaluations[1]!.request.parameters).toEqual({
      max_longitudinal_margin: 5,
      min_longitudinal_margin: 2.5,
      emergency_stop_acceleration: -4.5,
      hold_stop_margin_distance: 0.5,
      detection_hysteresis_ms: 100,
    });
    expect(screen.getByTestId("autoware-breach-box")).toBeTruthy();
    await act(async () => evaluations[1]!.resolve(demoAutowareEvaluation(evaluations[1]!.request)));
    expect(screen.queryByTestId("autoware-breach-box")).toBeNull();
    expect(screen.getByTestId("autoware-all-within")).toBeTruthy();
    expect(props.onInjectFault).not.toHaveBeenCalled();

    // A hand-injected violation without a reason hands over empty text.
    slide("hold_stop_margin_distance", 0.3);
    const { violation_reason: _dropped, ...bare } = breached.parameters[0]!;
    await act(async () => evaluations[2]!.resolve({ ...breached, parameters: [bare] }));
    fireEvent.click(screen.getByTestId("autoware-breach-simulate"));
    expect(props.onInjectFault).toHaveBeenCalledWith({
      paramKey: "max_longitudinal_margin",
      evidenceNodeId: "Sn-DECEL-LIMIT",
      value: 2,
      reason: "",
    });
  });

  it("keeps the slider value and the previous evaluation when an evaluation fails", async () => {
    const { evaluations } = await opened();
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    slide("max_longitudinal_margin", 6);
    await act(async () => evaluations[0]!.reject(new Error("boom")));
    expect(logged).toHaveBeenCalledWith("Evaluation failed", expect.any(Error));
    expect(screen.getByTestId("autoware-error").textContent).toBe(
      "The parameter change could not be evaluated.",
    );
    expect(screen.getByTestId("autoware-value-max_longitudinal_margin").textContent).toBe("6.0 m");
  });

  it("shows the configuration error and keeps the YAML tab loading when the load fails", async () => {
    const held = heldOps();
    render(workbench(held.ops).element);
    await act(async () => held.configs[0]!.reject(new Error("down")));
    expect(screen.getByTestId("autoware-error").textContent).toBe(
      "Autoware configuration could not be loaded.",
    );
    fireEvent.click(screen.getByTestId("autoware-tab-yaml"));
    expect(screen.getByTestId("autoware-yaml").textContent).toBe("Loading Autoware configuration…");
  });
});

const proposal = (name: string, value: number | string | null): AutowareCppScanProposal => ({
  variable: {
    name,
    cpp_type: "double",
    default_value: value,
    line_number: 7,
    is_ros_param: true,
    doc_comment: "",
  },
  suggested_evidence_id: "Sn-CAN-LATENCY",
  confidence_score: 60,
  suggested_threshold_direction: "upper_bound",
  matched_keywords: ["latency"],
  rationale: "why",
});

const scanOf = (...proposals: AutowareCppScanProposal[]): AutowareCppScanResult => ({
  file_name: "obstacle_stop_planner_node.hpp",
  total_variables_found: 9,
  proposals_count: proposals.length,
  proposals,
  limitations_disclaimer: "limits",
});

describe("planner workbench scanner", () => {
  it("loads the sample on first entry and injects a scanned variable, text or null defaults as 0", async () => {
    const cases: Array<[number | string | null, number]> = [
      [80, 80],
      ["std::chrono::milliseconds(80)", 0],
      [null, 0],
    ];
    for (const [value, injected] of cases) {
      const { scans, props, view } = await opened();
      fireEvent.click(screen.getByTestId("autoware-tab-cpp_scanner"));
      expect(screen.getByTestId("autoware-scanning")).toBeTruthy();
      await act(async () => scans[0]!.resolve(scanOf(proposal("can_latency", value))));
      expect(screen.getByTestId("autoware-scan-result").textContent).toContain(
        "Proposed GSN Evidence matches (1)",
      );
      expect(screen.getByTestId("autoware-proposal-can_latency").textContent).toContain("(Line 7)");
      fireEvent.click(screen.getByTestId("autoware-simulate-can_latency"));
      expect(props.onInjectFault).toHaveBeenCalledWith({
        paramKey: "can_latency",
        evidenceNodeId: "Sn-CAN-LATENCY",
        value: injected,
        reason:
          "C++ scanner: variable 'can_latency' exceeds a synthetic bound associated with Evidence Sn-CAN-LATENCY.",
      });
      expect(props.onClose).toHaveBeenCalled();
      view.unmount();
    }
  });

  it("fills the template only into an empty code box and sends custom code under its file name", async () => {
    const { scans } = await opened();
    fireEvent.click(screen.getByTestId("autoware-tab-cpp_scanner"));
    await act(async () => scans[0]!.reject(new Error("no engine")));
    expect(screen.getByTestId("autoware-scan-error").textContent).toBe(
      "Failed to load the sample C++ header. no engine",
    );
    fireEvent.click(screen.getByTestId("autoware-custom-btn"));
    const box = screen.getByTestId("autoware-code") as HTMLTextAreaElement;
    expect(box.value.startsWith("// Custom ROS 2 planner parameters\nstruct CustomPlannerParams {")).toBe(
      true,
    );
    expect(box.value).toContain("  int comm_latency_threshold_ms{80};");
    fireEvent.change(box, { target: { value: "double my_margin{1.0};" } });
    fireEvent.click(screen.getByTestId("autoware-sample-btn"));
    await act(async () => scans[1]!.resolve(scanOf()));
    fireEvent.click(screen.getByTestId("autoware-custom-btn"));
    expect((screen.getByTestId("autoware-code") as HTMLTextAreaElement).value).toBe("double my_margin{1.0};");
    fireEvent.click(screen.getByTestId("autoware-scan-btn"));
    expect(scans[2]!.request).toEqual({
      cpp_code: "double my_margin{1.0};",
      file_name: "custom_planner.hpp",
    });
  });
});
