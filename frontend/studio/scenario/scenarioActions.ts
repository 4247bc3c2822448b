// The shell's scenario callbacks: fault parameters, the Autoware baseline and fault, and the
// checked repair overlay. They read and write the studio data through the port only.
import type { EnvelopeResult } from "../../engine/records/formal";
import { AUTOWARE_SCENARIO } from "../../model";
import type { StudioPort } from "../shell/studioData";
import { contractOverlayAfter, type ContractVerdict } from "./contractOverlay";
import { repairRefusal, reviewedRepairValue } from "./repairRules";
import { withAppliedRepair, withAutowareFault, withChangedParams, withResetParams, type AutowareFault, type SynthesizedParams } from "./scenarioState";
import type { FaultParams } from "./stoppingMargin";

const BASELINE_MARGIN_M = 5;
const FAULT_MARGIN_M = 2;
const MARGIN_KEY = "max_longitudinal_margin";

export function changeFaultParams(port: StudioPort, patch: Partial<FaultParams>): void {
  port.update((data) => ({ faults: withChangedParams(data.faults, patch) }));
}

export function resetFaultParams(port: StudioPort): void {
  port.update((data) => ({ faults: withResetParams(data.faults) }));
  port.toast("info", port.t("studio.paramsReset"), port.t("studio.paramsResetTitle"));
}

/** Asked once a project with the Autoware graph is loaded. */
export async function checkAutowareBaseline(port: StudioPort): Promise<void> {
  try {
    const result = await port.ops.evaluateAutowareConfig({ parameters: { [MARGIN_KEY]: BASELINE_MARGIN_M } });
    const entry = result.parameters?.find((p) => p.key === MARGIN_KEY);
    const confirmed = result.is_breached === false && entry !== undefined && entry.is_violated === false;
    port.update((data) => ({ faults: { ...data.faults, autowareBaselineConfirmed: confirmed } }));
  } catch (error) {
    port.update((data) => ({ faults: { ...data.faults, autowareBaselineConfirmed: false } }));
    port.toast("warning", port.t("studio.baselineUnproven", { detail: port.ops.formatApiError(error) }), port.t("studio.autowareBaselineFailed"));
  }
}

export function injectAutowareFault(port: StudioPort, fault: AutowareFault, select: (nodeId: string) => void): void {
  port.update((data) => ({ faults: withAutowareFault(data.faults, fault) }));
  select(fault.evidenceNodeId);
  port.toast(
    "warning",
    port.t("studio.autowareInjected", { key: fault.paramKey, value: fault.value, reason: fault.reason, node: fault.evidenceNodeId }),
    port.t("studio.autowareInjectedTitle"),
  );
}

/** The analysis bar's fault button: the engine must confirm the reviewed 2.0 m breach. */
export async function runAutowareFault(port: StudioPort, select: (nodeId: string) => void): Promise<void> {
  let result;
  try {
    result = await port.ops.evaluateAutowareConfig({ parameters: { [MARGIN_KEY]: FAULT_MARGIN_M } });
  } catch (error) {
    port.toast("error", port.ops.formatApiError(error), port.t("studio.autowareEvaluationFailed"));
    return;
  }
  const entry = result.parameters?.find((p) => p.key === MARGIN_KEY && p.is_violated === true);
  if (result.is_breached !== true || entry === undefined) {
    port.toast("error", port.t("studio.backendDidNotConfirm"), port.t("studio.faultNotApplied"));
    return;
  }
  injectAutowareFault(
    port,
    {
      paramKey: entry.key,
      evidenceNodeId: entry.evidence_node_id,
      value: Number(entry.value),
      reason: entry.violation_reason ?? port.t("studio.syntheticRuleFailed"),
    },
    select,
  );
}

function refuse(port: StudioPort, key: string): false {
  port.toast("error", port.t(key), port.t("studio.repairNotApplied"));
  return false;
}

/** The synthesis panel's apply action; answers whether the checked overlay went on. */
export async function applyRepair(port: StudioPort, candidate: SynthesizedParams, result: EnvelopeResult): Promise<boolean> {
  const fault = port.get().faults.autowareFault;
  const refusal = repairRefusal(candidate, result, fault !== null);
  if (refusal !== null) return refuse(port, refusal);

  if (fault !== null) {
    const repairValue = reviewedRepairValue(fault.paramKey);
    if (repairValue === undefined) return refuse(port, "studio.noRepairValue");
    let check;
    try {
      check = await port.ops.evaluateAutowareConfig({ parameters: { [fault.paramKey]: repairValue } });
    } catch (error) {
      port.toast("error", port.ops.formatApiError(error), port.t("studio.repairCheckFailed"));
      return false;
    }
    const entry = check.parameters?.find((p) => p.key === fault.paramKey);
    if (entry === undefined || entry.is_violated) return refuse(port, "studio.repairRuleFailed");
  }

  port.update((data) => ({ faults: withAppliedRepair(data.faults, candidate, result) }));
  const speed = candidate.v_safe_max_kph;
  port.toast(
    "success",
    port.t("studio.overlayApplied", { speed: typeof speed === "number" && Number.isFinite(speed) ? speed.toFixed(1) : "n/a" }),
    port.t("studio.overlayAppliedTitle"),
  );
  return true;
}

export function isAutowareGraph(graphId: string | undefined): boolean {
  return graphId === AUTOWARE_SCENARIO.graphId;
}

/** The contract studio's verdict for two components, drawn on the edges that join them. */
export function applyContractResult(port: StudioPort, status: ContractVerdict, label: string, sourceId: string, targetId: string): void {
  port.update((data) => {
    const edges = data.currentSnapshot?.graph?.edges ?? null;
    const contractResults = contractOverlayAfter(data.faults.contractResults, status, label, sourceId, targetId, edges);
    return { faults: { ...data.faults, contractStatus: status, contractResults } };
  });
  if (status === "compatible") port.toast("success", label, port.t("studio.contractCompatible"));
  else port.toast("warning", label, port.t("studio.contractMismatch"));
}
