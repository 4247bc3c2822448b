// Serves phase-2 runs from the loopback test server the way the engine does: the run follows the
// request's parameters, and the digest header covers the exact body.
import type { ServerResponse } from "node:http";
import type { LoopbackEngine, RecordedRequest } from "../../test-support/loopback-engine";
import { PHASE2_SIMULATE_PATH } from "../request";
import { engineBody, engineDigest, engineRunDocument } from "./engine-run";

type Fraction = { numerator: number; denominator: number };

export function runBodyFor(request: RecordedRequest): string {
  const sent = JSON.parse(request.body.toString("utf8")) as {
    initial_angle: Fraction;
    torque_max: Fraction;
    inject_neural_fault: boolean;
  };
  const text = (f: Fraction) => `${f.numerator}/${f.denominator}`;
  return engineBody(
    engineRunDocument({
      initialAngle: text(sent.initial_angle),
      torqueMax: text(sent.torque_max),
      injectNeuralFault: sent.inject_neural_fault,
    }),
  );
}

export function answerRun(
  response: ServerResponse,
  body: string,
  headers: Record<string, string> = {},
): void {
  response.writeHead(200, {
    "Content-Type": "application/json",
    "X-CP-Digest": engineDigest(body),
    ...headers,
  });
  response.end(body);
}

/** Answers every simulation request at once; extra headers go with each answer. */
export function serveRuns(engine: LoopbackEngine, headers: Record<string, string> = {}): void {
  engine.routes.set(`POST ${PHASE2_SIMULATE_PATH}`, (request, response) =>
    answerRun(response, runBodyFor(request), headers),
  );
}

/** Holds every simulation request until the test releases it, to make runs overlap. */
export function holdRuns(engine: LoopbackEngine): Array<() => void> {
  const held: Array<() => void> = [];
  engine.routes.set(`POST ${PHASE2_SIMULATE_PATH}`, (request, response) => {
    held.push(() => answerRun(response, runBodyFor(request)));
  });
  return held;
}
