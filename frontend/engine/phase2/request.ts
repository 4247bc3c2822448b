// The simulation request. Integers go out as JSON numbers, so each must stay within the range a
// JSON reader holds exactly; larger values would arrive silently rounded.
import { getActiveRbacUser } from "../active-user";
import { engineConnection } from "../connection";
import { isDesktop } from "../host-bridge";
import { decodePhase2Response } from "./decode";
import { fail } from "./failure";
import { parseRationalText, type Rational } from "./rational";
import { runLocalPhase2Simulation } from "./simulation";
import { TELEMETRY_SCHEMA, type Phase2Params, type Phase2Telemetry } from "./telemetry";

export const PHASE2_SIMULATE_PATH = "/api/v1/cyberphysical/phase2/simulate";

const JSON_INTEGER_LIMIT = BigInt(Number.MAX_SAFE_INTEGER);

function jsonInteger(value: bigint): number {
  if (value > JSON_INTEGER_LIMIT || value < -JSON_INTEGER_LIMIT) fail("json_integer_budget_exceeded");
  return Number(value);
}

function jsonFraction(value: Rational): { numerator: number; denominator: number } {
  return { numerator: jsonInteger(value.n), denominator: jsonInteger(value.d) };
}

/** The request body as JSON text; fails with "invalid_rational" or "json_integer_budget_exceeded". */
export function phase2RequestBody(projectId: string, params: Phase2Params): string {
  const initialAngle = jsonFraction(parseRationalText(params.initialAngle));
  const torqueMax = jsonFraction(parseRationalText(params.torqueMax));
  return JSON.stringify({
    schema_version: TELEMETRY_SCHEMA,
    project_id: projectId,
    initial_angle: initialAngle,
    torque_max: torqueMax,
    inject_neural_fault: params.injectNeuralFault === true,
  });
}

/**
 * A run from the local engine in desktop mode (fails with "cp_engine_unavailable" unless the host
 * reports it ready), or from the reference model in web demo mode. The answer is decoded strictly.
 */
export async function fetchPhase2Telemetry(
  projectId: string,
  params: Phase2Params,
): Promise<Phase2Telemetry> {
  if (!isDesktop()) return runLocalPhase2Simulation(params);
  const connection = await engineConnection();
  // A ready record without an address is the web demo's: the page has left the host meanwhile.
  if (connection.status !== "ready" || !connection.base_url) fail("cp_engine_unavailable");
  const headers: Record<string, string> = {
    "Content-Type": "application/json",
    "X-Talvek-User-Id": getActiveRbacUser().userId,
  };
  if (connection.token) headers["X-Talvek-Token"] = connection.token;
  const response = await fetch(`${connection.base_url}${PHASE2_SIMULATE_PATH}`, {
    method: "POST",
    cache: "no-store",
    headers,
    body: phase2RequestBody(projectId, params),
  });
  return decodePhase2Response(response);
}
