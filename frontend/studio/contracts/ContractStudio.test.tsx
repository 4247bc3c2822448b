import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { ContractsRequest, ContractsResult } from "../../engine/records/formal";
import { I18nProvider } from "../../i18n";
import { ContractStudio, type ContractStudioProps } from "./ContractStudio";
import { clauseBound, contractLogTone } from "./contractScenarios";

function heldVerify() {
  const calls: Array<{
    request: ContractsRequest;
    projectId?: string;
    resolve: (r: ContractsResult) => void;
    reject: (e: unknown) => void;
  }> = [];
  const verify = (request: ContractsRequest, projectId?: string) =>
    new Promise<ContractsResult>((resolve, reject) => calls.push({ request, projectId, resolve, reject }));
  return { calls, verify };
}

const mismatch = (patch: Partial<ContractsResult> = {}): ContractsResult => ({
  schema_version: "talvek-contracts/0.1",
  is_compatible: false,
  mismatch_reason: "latency",
  violated_clauses: [
    {
      variable: "latency_ms",
      target_assumption: "latency_ms <= 15 ms",
      source_guarantee: "latency_ms <= 18 ms",
      counterexample_value: 18,
      unit: "ms",
      description: "d",
    },
  ],
  counterexample: { latency_ms: 18 },
  solver_time_ms: 4.2,
  proof_hash: "abc123",
  trusted: false,
  logs: [
    "[INIT] Z3",
    "[QUERY] latency_ms <= 15 ms: G_source ∧ ¬A SAT — contract breach, latency_ms = 18",
    "[QUERY] fps >= 20 fps: G_source ∧ ¬A UNSAT — Discharged",
    "[RESULT] INCOMPATIBLE: 1 of 2",
  ],
  ...patch,
});

function studio(verify: ContractStudioProps["verify"], patch: Partial<ContractStudioProps> = {}) {
  const props: ContractStudioProps = {
    open: true,
    projectId: "p1",
    onClose: vi.fn(),
    onApply: vi.fn(),
    verify,
    formatError: (error) => (error instanceof Error ? error.message : ""),
    ...patch,
  };
  render(
    <I18nProvider>
      <ContractStudio {...props} />
    </I18nProvider>,
  );
  return props;
}

describe("contract studio", () => {
  it("checks scenario 0 for the project and labels the canvas with the counterexample", async () => {
    const { calls, verify } = heldVerify();
    const props = studio(verify);
    expect(screen.getByTestId("contract-source").textContent).toContain("latency_ms <= 18 ms");
    expect(screen.getByTestId("contract-target").textContent).toContain("ttc_margin_s >= 1.4 s");
    fireEvent.click(screen.getByTestId("contract-verify"));
    expect(screen.getByTestId("contract-verify").textContent).toBe(" Running Z3 SMT…");
    expect(calls[0]!.projectId).toBe("p1");
    expect(calls[0]!.request.source_contract.component_id).toBe("Tier1-FrontCamera-Legacy");
    expect(calls[0]!.request.target_contract.assumptions[0]).toMatchObject({
      variable: "latency_ms",
      op: "<=",
      value: 15,
    });
    await act(async () => calls[0]!.resolve(mismatch()));
    const box = screen.getByTestId("contract-counterexample").textContent;
    expect(box).toContain("latency_ms:");
    expect(box).toContain("18 ms");
    expect(box).toContain("Target: ≤ 15 ms; counterexample: 18 ms");
    expect(screen.getByTestId("contract-violated").textContent).toContain(
      "Expected: latency_ms <= 15 ms • Source: latency_ms <= 18 ms",
    );
    expect(screen.getByTestId("contract-mismatch").textContent).toContain("4.2 ms • SAT (İhlal)");
    fireEvent.click(screen.getByTestId("contract-highlight"));
    expect(props.onApply).toHaveBeenCalledWith(
      "mismatch",
      "Contract mismatch: latency drift (18 ms > 15 ms)",
      "Tier1-FrontCamera-Legacy",
      "OEM-AEB-Controller",
    );
    expect(props.onClose).toHaveBeenCalled();
  });

  it("labels a mismatch without a latency counterexample 16.5 and shows every value in ms", async () => {
    const { calls, verify } = heldVerify();
    const props = studio(verify);
    fireEvent.click(screen.getByTestId("contract-verify"));
    await act(async () => calls[0]!.resolve(mismatch({ counterexample: { fps: 12 } })));
    expect(screen.getByTestId("contract-counterexample").textContent).toContain("fps: 12 ms");
    fireEvent.click(screen.getByTestId("contract-highlight"));
    expect(props.onApply).toHaveBeenCalledWith(
      "mismatch",
      "Contract mismatch: latency drift (16.5 ms > 15 ms)",
      "Tier1-FrontCamera-Legacy",
      "OEM-AEB-Controller",
    );
  });

  it("shows only the heading, the pill and an empty box for a bare mismatch", async () => {
    const { calls, verify } = heldVerify();
    studio(verify);
    fireEvent.click(screen.getByTestId("contract-verify"));
    await act(async () => calls[0]!.resolve(mismatch({ counterexample: null, violated_clauses: [] })));
    expect(screen.getByTestId("contract-counterexample").textContent).toBe("Z3 SMT counterexample");
    expect(screen.queryByTestId("contract-violated")).toBeNull();
  });

  it("keeps the last result on a failure, and a scenario switch clears result and error", async () => {
    const { calls, verify } = heldVerify();
    studio(verify);
    fireEvent.click(screen.getByTestId("contract-verify"));
    await act(async () => calls[0]!.resolve(mismatch()));
    fireEvent.click(screen.getByTestId("contract-verify"));
    expect(screen.getByTestId("contract-result")).toBeTruthy();
    await act(async () => calls[1]!.reject("no message"));
    expect(screen.getByTestId("contract-error").textContent).toBe("The contract checker request failed.");
    expect(screen.getByTestId("contract-result")).toBeTruthy();
    fireEvent.click(screen.getByTestId("contract-verify"));
    await act(async () => calls[2]!.reject(new Error("Doğrulama Hatası (422 Unprocessable): op")));
    expect(screen.getByTestId("contract-error").textContent).toBe("Doğrulama Hatası (422 Unprocessable): op");

    fireEvent.click(screen.getByTestId("contract-scenario-1"));
    expect(screen.queryByTestId("contract-error")).toBeNull();
    expect(screen.queryByTestId("contract-result")).toBeNull();
    fireEvent.click(screen.getByTestId("contract-verify"));
    expect(calls[3]!.request.source_contract.guarantees[0]).toMatchObject({
      variable: "latency_ms",
      value: 12,
    });
    await act(async () =>
      calls[3]!.resolve(
        mismatch({ is_compatible: true, counterexample: null, violated_clauses: [], logs: [] }),
      ),
    );
    expect(screen.getByTestId("contract-compatible").textContent).toContain("4.2 ms • UNSAT");
  });

  it("colours the log lines and shows the digest when the logs are open", async () => {
    const { calls, verify } = heldVerify();
    studio(verify);
    fireEvent.click(screen.getByTestId("contract-verify"));
    await act(async () => calls[0]!.resolve(mismatch()));
    fireEvent.click(screen.getByTestId("contract-logs-toggle"));
    const lines = [...screen.getByTestId("contract-logs").children].map((el) => el.className);
    expect(lines).toEqual(["", "log-grey", "log-red", "log-green", "log-red"]);
    expect(screen.getByTestId("contract-logs").textContent).toContain("Result digest: abc123");
    expect(screen.getByTestId("contract-logs-toggle").textContent).toBe("Hide Z3 logs");
  });
});

describe("contract rules", () => {
  it("colours a line by its first matching word", () => {
    const cases: Array<[string, string]> = [
      ["a breach here", "red"],
      ["INCOMPATIBLE", "red"],
      ["COMPATIBLE", "green"],
      ["Discharged", "green"],
      ["compatible in lower case", "grey"],
    ];
    for (const [line, tone] of cases) expect(contractLogTone(line)).toBe(tone);
  });

  it("writes a bound as op, value and unit", () => {
    expect(clauseBound({ variable: "x", op: "<=", value: 18, unit: "ms", description: "" })).toBe("<= 18 ms");
    expect(clauseBound({ variable: "x", op: ">=", value: 11.5, unit: "V", description: "" })).toBe(
      ">= 11.5 V",
    );
  });
});
