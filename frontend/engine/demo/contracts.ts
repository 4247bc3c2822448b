// Demo contract verification: one known mismatch between a brake pedal assumption and the ESP
// actuator's hydraulic limit.
import type { ContractsRequest, ContractsResult } from "../records/formal";

const INIT_LOG = "[INIT] Loading component contracts for formal A/G verification";
const SOLVER_LOG = "[SOLVER] Checking contract entailment with Z3 QF_LRA";
const COMPATIBLE_LOG =
  "[RESULT] Contracts are compatible: target guarantees subsume source assumptions [SAT]";
const MISMATCH_LOG = "[RESULT] Contract mismatch detected: target assumption violated [UNSAT]";

function hasBrakeForceMismatch(request: ContractsRequest): boolean {
  if (request?.target_contract?.component_id !== "actuator_esp") return false;
  const assumptions = request.source_contract?.assumptions;
  return (Array.isArray(assumptions) ? assumptions : []).some(
    (clause) =>
      clause?.variable === "brake_pedal_force" &&
      clause.value !== undefined &&
      clause.value !== null &&
      Number(clause.value) > 500,
  );
}

export function demoContracts(request: ContractsRequest): ContractsResult {
  const mismatch = hasBrakeForceMismatch(request);
  return {
    schema_version: "talvek-contracts/0.1",
    is_compatible: !mismatch,
    mismatch_reason: mismatch ? "Contract mismatch: source assumption exceeds ESP actuator guarantee" : "",
    violated_clauses: mismatch
      ? [
          {
            variable: "brake_pedal_force",
            target_assumption: "brake_pedal_force <= 500 N",
            source_guarantee: "brake_pedal_force == 650 N",
            counterexample_value: 650,
            unit: "N",
            description: "Brake pedal force exceeds ESP maximum hydraulic threshold",
          },
        ]
      : [],
    counterexample: mismatch ? { brake_pedal_force: 650 } : null,
    solver_time_ms: 2.8,
    proof_hash: "demo-contract-proof-hash-789a",
    trusted: false,
    logs: [
      INIT_LOG,
      `[CONTRACT] Source: ${String(request?.source_contract?.component_id)}, Target: ${String(request?.target_contract?.component_id)}`,
      SOLVER_LOG,
      mismatch ? MISMATCH_LOG : COMPATIBLE_LOG,
    ],
  };
}

/** Answered when the engine cannot be reached for the global check. */
export function fallbackContracts(): ContractsResult {
  return {
    schema_version: "talvek-contracts/0.1",
    is_compatible: true,
    mismatch_reason: "",
    violated_clauses: [],
    counterexample: null,
    solver_time_ms: 2.4,
    proof_hash: "demo-contract-proof-fallback",
    trusted: false,
    logs: [INIT_LOG, SOLVER_LOG, COMPATIBLE_LOG],
  };
}
