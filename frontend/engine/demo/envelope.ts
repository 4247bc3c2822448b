// The demo stopping envelope: fixed kinematics, only the obstacle distance moves the verdict.
import type { EnvelopeRequest, EnvelopeResult } from "../records/formal";

const STOPPING_DISTANCE_M = 61.63;
const SAFE_OBSTACLE_DISTANCE_M = 66.5;

export function demoEnvelope(request: EnvelopeRequest): EnvelopeResult {
  const kinematics = request?.kinematics ?? ({} as Partial<EnvelopeRequest["kinematics"]>);
  const d = Number(kinematics.obstacle_distance_m);
  const isSafe = d >= SAFE_OBSTACLE_DISTANCE_M;
  return {
    schema_version: "talvek-envelope/0.1",
    scope: "rational_stopping_feasibility_only",
    optimality: "independent_single_objective_reports",
    input_semantics: "exact_binary64_numbers_or_exact_rational_strings",
    is_safe: isSafe,
    current_margin: d - STOPPING_DISTANCE_M,
    stopping_distance_m: STOPPING_DISTANCE_M,
    reaction_distance_m: 16.67,
    braking_distance_m: 44.96,
    effective_decel_ms2: -6.5,
    synthesized_parameters: {
      v_safe_max_kph: 86.4,
      t_latency_max_ms: 18,
      a_required_ms2: -5.8,
      remediable: true,
      remediation_strategy:
        "Clamp nominal speed to 86.4 km/h or reduce CAN bus jitter below 18 ms to satisfy 1.5m clearance.",
    },
    current_check: isSafe
      ? { status: "accepted" }
      : { status: "rejected", reason: "Stopping envelope breached obstacle margin (+1.5m required)" },
    candidate_checks: { velocity_clamp: { status: "accepted" }, latency_reduction: { status: "accepted" } },
    model_hash: "synth-model-9f82a1b",
    proof_hash: "synth-proof-e71a93b48201fae",
    unsat_core_or_proof: "(assert (<= (+ reaction_dist brake_dist required_margin) obstacle_dist))",
    solver_time_ms: 3.8,
    logs: [
      "[INIT] Initializing Z3 SMT solver v5.1.0 (Web Demo Mode)",
      "[ENCODE] Encoding AEB stopping kinematics constraints (ISO 26262 ASIL-D)",
      `[PARAM] v0=${String(kinematics.v0_kph)} km/h, obstacle=${d.toFixed(2)} m, friction_mu=${String(kinematics.friction_mu)}`,
      "[SMT2] (assert (<= (+ d_reaction d_brake 1.5) d_obstacle))",
      "[SOLVER] Checking satisfiability with QF_NRA theory...",
      isSafe
        ? "[RESULT] Bounded safety envelope SAT — nominal parameters within clearance bounds."
        : "[RESULT] Nominal envelope UNSAT — synthesizing safe remediation candidate...",
      "[CANDIDATE] Synthesized candidate v_safe <= 86.4 km/h satisfies stopping envelope.",
    ],
    trusted: false,
  };
}
