// Runs of the envelope synthesis terminal: one starts 10 ms after opening or after any input
// change, and only the latest run's answer is ever shown.
import { useCallback, useEffect, useRef, useState } from "react";
import type { EnvelopeKinematics, EnvelopeRequest, EnvelopeResult } from "../../engine/records/formal";
import { runStateOf, type RunState } from "./synthesisRequest";

export interface SynthesisRunInput {
  open: boolean;
  projectId: string | null;
  nodeId: string;
  kinematics: EnvelopeKinematics;
  /** Any change of this key while open schedules a new run (fault parameters, fixture, language). */
  runKey: string;
  synthesize(request: EnvelopeRequest, projectId?: string): Promise<EnvelopeResult>;
  failureText(message: string): string;
}

export interface SynthesisRun {
  runState: RunState;
  logs: string[];
  result: EnvelopeResult | null;
  error: string | null;
  sent: EnvelopeKinematics | null;
  rerun(): void;
}

const START_DELAY_MS = 10;

export function useSynthesisRun(input: SynthesisRunInput): SynthesisRun {
  const [runState, setRunState] = useState<RunState>("idle");
  const [logs, setLogs] = useState<string[]>([]);
  const [result, setResult] = useState<EnvelopeResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [sent, setSent] = useState<EnvelopeKinematics | null>(null);
  const current = useRef(0);
  const latest = useRef(input);
  latest.current = input;

  const run = useCallback(() => {
    const id = ++current.current;
    const { kinematics, nodeId, projectId, synthesize, failureText } = latest.current;
    setRunState("solving");
    setLogs([]);
    setResult(null);
    setError(null);
    setSent(kinematics);
    synthesize({ node_id: nodeId, kinematics }, projectId ?? undefined).then(
      (answer) => {
        if (id !== current.current) return;
        setResult(answer);
        setLogs(Array.isArray(answer.logs) ? answer.logs : []);
        setRunState(runStateOf(answer));
      },
      (failure: unknown) => {
        if (id !== current.current) return;
        const message = failure instanceof Error ? failure.message : String(failure);
        setError(message);
        setRunState("error");
        setLogs((lines) => [...lines, `[ERROR] ${failureText(message)}`]);
      },
    );
  }, []);

  const { open, projectId, nodeId, runKey } = input;
  useEffect(() => {
    if (!open) return;
    const timer = setTimeout(run, START_DELAY_MS);
    return () => {
      clearTimeout(timer);
      // Closing or a newer input makes the answer in flight stale.
      current.current += 1;
    };
  }, [open, projectId, nodeId, runKey, run]);

  return { runState, logs, result, error, sent, rerun: run };
}
