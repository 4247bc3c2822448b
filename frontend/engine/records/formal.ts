// Stopping-envelope synthesis and supplier-contract verification.

export interface EnvelopeKinematics {
  v0_kph: number;
  obstacle_distance_m: number;
  can_latency_ms: number;
  sensor_latency_ms: number;
  brake_delay_ms: number;
  friction_mu: number;
  brake_accel_limit: number;
  required_margin_m: number;
}

export interface EnvelopeRequest {
  node_id: string;
  kinematics: EnvelopeKinematics;
}

export interface CandidateCheck {
  status: "accepted" | (string & {});
}

export interface EnvelopeResult {
  schema_version: "talvek-envelope/0.1" | (string & {});
  scope: string;
  optimality: string;
  input_semantics: string;
  is_safe: boolean;
  current_margin: number;
  stopping_distance_m: number;
  reaction_distance_m: number;
  braking_distance_m: number;
  effective_decel_ms2: number;
  synthesized_parameters: {
    v_safe_max_kph: number;
    t_latency_max_ms: number;
    a_required_ms2: number;
    remediable: boolean;
    remediation_strategy: string;
  };
  current_check: { status: "accepted" | "rejected" | (string & {}); reason?: string };
  candidate_checks: Record<string, CandidateCheck>;
  model_hash: string;
  proof_hash: string;
  unsat_core_or_proof: string;
  solver_time_ms: number;
  logs: string[];
  trusted: boolean;
}

export interface ContractClause {
  variable: string;
  op: string;
  value?: number | null;
  unit: string;
  description: string;
}

export interface SupplierContract {
  component_id: string;
  supplier_id: string;
  assumptions: ContractClause[];
  guarantees: ContractClause[];
}

export interface ContractsRequest {
  source_contract: SupplierContract;
  target_contract: SupplierContract;
}

export interface ViolatedClause {
  variable: string;
  target_assumption: string;
  source_guarantee: string;
  counterexample_value: number;
  unit: string;
  description: string;
}

export interface ContractsResult {
  schema_version: "talvek-contracts/0.1" | (string & {});
  is_compatible: boolean;
  mismatch_reason: string;
  violated_clauses: ViolatedClause[];
  counterexample: Record<string, number> | null;
  solver_time_ms: number;
  proof_hash: string;
  trusted: boolean;
  logs: string[];
}
