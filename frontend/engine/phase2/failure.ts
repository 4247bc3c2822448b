// Every failure on the phase-2 path carries a fixed lower-case code as its message; the studio
// shows the code as it is.

export type Phase2FailureCode =
  | "invalid_rational"
  | "reference_domain_exceeded"
  | "json_integer_budget_exceeded"
  | "cp_engine_unavailable"
  | `phase2_http_${number}`
  | "phase2_digest_missing"
  | "phase2_digest_mismatch"
  | "invalid_phase2_json"
  | "invalid_phase2_payload"
  | "invalid_phase2_frame"
  | "invalid_phase2_sto"
  | "invalid_phase2_rational"
  | "invalid_phase2_stream_frame"
  | "cloud_run_id_missing";

export class Phase2Failure extends Error {
  readonly code: Phase2FailureCode;
  constructor(code: Phase2FailureCode) {
    super(code);
    this.name = "Phase2Failure";
    this.code = code;
  }
}

export function fail(code: Phase2FailureCode): never {
  throw new Phase2Failure(code);
}

/** What the studio shows for a failed run: the failure's own message, else a fixed code. */
export function phase2FailureText(error: unknown): string {
  const message = error instanceof Error ? error.message : undefined;
  return typeof message === "string" && message !== "" ? message : "phase2_simulation_failed";
}
