// The planner workbench's state and engine conversations. Configuration loads and evaluations
// share one sequence, so a late answer never overwrites a newer one.
import { useCallback, useEffect, useRef, useState } from "react";
import {
  evaluateAutowareConfig,
  formatApiError,
  getAutowareConfig,
  getAutowareCppSample,
  scanAutowareCpp,
} from "../../engine";
import type {
  AutowareBridgeResult,
  AutowareConfig,
  AutowareCppScanResult,
} from "../../engine/records/autoware";
import type { AutowareFault } from "../scenario/scenarioState";
import {
  breachFaultFor,
  CUSTOM_CPP_TEMPLATE,
  CUSTOM_FILE_NAME,
  mergeEvaluation,
  NOMINAL_PLANNER_PARAMS,
  RequestSequence,
  type PlannerParams,
} from "./plannerParams";

export type PlannerTab = "params" | "yaml" | "cpp_scanner";

export interface PlannerOps {
  getAutowareConfig: typeof getAutowareConfig;
  evaluateAutowareConfig: typeof evaluateAutowareConfig;
  getAutowareCppSample: typeof getAutowareCppSample;
  scanAutowareCpp: typeof scanAutowareCpp;
  formatApiError: typeof formatApiError;
}

export const PLANNER_OPS: PlannerOps = {
  getAutowareConfig,
  evaluateAutowareConfig,
  getAutowareCppSample,
  scanAutowareCpp,
  formatApiError,
};

export interface PlannerWorkbenchInput {
  open: boolean;
  locale: string;
  ops: PlannerOps;
  t: (key: string, params?: Record<string, string | number>) => string;
  onInjectFault: (fault: AutowareFault) => void;
}

function failureMessage(ops: PlannerOps, error: unknown): string {
  const text = ops.formatApiError(error);
  return text.length > 0 ? ` ${text}` : "";
}

export function usePlannerWorkbench(input: PlannerWorkbenchInput) {
  const { open, locale, ops, t, onInjectFault } = input;
  const [tab, setTab] = useState<PlannerTab>("params");
  const [config, setConfig] = useState<AutowareConfig | null>(null);
  const [evaluation, setEvaluation] = useState<AutowareBridgeResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [params, setParams] = useState<PlannerParams>({ ...NOMINAL_PLANNER_PARAMS });
  const [scan, setScan] = useState<AutowareCppScanResult | null>(null);
  const [scanBusy, setScanBusy] = useState(false);
  const [scanError, setScanError] = useState<string | null>(null);
  const [customMode, setCustomMode] = useState(false);
  const [code, setCode] = useState("");
  const sequence = useRef(new RequestSequence());
  const openRef = useRef(open);
  openRef.current = open;
  const paramsRef = useRef(params);
  const latest = useRef({ t, ops, onInjectFault });
  latest.current = { t, ops, onInjectFault };

  // Every opening, and a language change while open, reloads the configuration.
  useEffect(() => {
    if (!open) return;
    const n = sequence.current.next();
    const { ops: o, t: tr } = latest.current;
    o.getAutowareConfig().then(
      (answer) => {
        if (!openRef.current || !sequence.current.isLatest(n)) return;
        setConfig(answer);
        const merged = mergeEvaluation(paramsRef.current, answer.evaluation);
        paramsRef.current = merged;
        setParams(merged);
        setEvaluation(answer.evaluation ?? null);
        setError(null);
      },
      () => {
        if (!openRef.current) return;
        setEvaluation(null);
        setError(tr("autoware.loadConfigError"));
      },
    );
  }, [open, locale]);

  const evaluate = useCallback((next: PlannerParams, changedKey: string | null) => {
    const n = sequence.current.next();
    const { ops: o } = latest.current;
    o.evaluateAutowareConfig({ parameters: next }).then(
      (answer) => {
        if (!sequence.current.isLatest(n)) return;
        setEvaluation(answer);
        setError(null);
        if (changedKey === null) return;
        const { t: tr, onInjectFault: inject } = latest.current;
        const fault = breachFaultFor(answer, changedKey, tr("autoware.faultFallback"));
        if (fault !== null) inject(fault);
      },
      (failure: unknown) => {
        console.error("Evaluation failed", failure);
        if (sequence.current.isLatest(n)) setError(latest.current.t("autoware.evaluateError"));
      },
    );
  }, []);

  const changeParam = useCallback(
    (key: string, value: number) => {
      const next = { ...paramsRef.current, [key]: value };
      paramsRef.current = next;
      setParams(next);
      setError(null);
      evaluate(next, key);
    },
    [evaluate],
  );

  const reset = useCallback(() => {
    const next = { ...NOMINAL_PLANNER_PARAMS };
    paramsRef.current = next;
    setParams(next);
    evaluate(next, null);
  }, [evaluate]);

  const loadSample = useCallback(() => {
    setCustomMode(false);
    setScanBusy(true);
    setScanError(null);
    const { ops: o, t: tr } = latest.current;
    o.getAutowareCppSample().then(
      (answer) => {
        setScan(answer);
        setScanBusy(false);
      },
      (failure: unknown) => {
        setScanError(tr("autoware.loadSampleError") + failureMessage(o, failure));
        setScanBusy(false);
      },
    );
  }, []);

  const scanCode = useCallback(() => {
    if (code.trim().length === 0) return;
    setScanBusy(true);
    setScanError(null);
    const { ops: o, t: tr } = latest.current;
    o.scanAutowareCpp({ cpp_code: code, file_name: CUSTOM_FILE_NAME }).then(
      (answer) => {
        setScan(answer);
        setScanBusy(false);
      },
      (failure: unknown) => {
        setScanError(tr("autoware.scanError") + failureMessage(o, failure));
        setScanBusy(false);
      },
    );
  }, [code]);

  const enterCustomCode = useCallback(() => {
    setCustomMode(true);
    setCode((current) => (current.length > 0 ? current : CUSTOM_CPP_TEMPLATE));
  }, []);

  const chooseTab = useCallback(
    (next: PlannerTab) => {
      setTab(next);
      if (next === "cpp_scanner" && scan === null && !scanBusy) loadSample();
    },
    [scan, scanBusy, loadSample],
  );

  return {
    tab,
    chooseTab,
    config,
    evaluation,
    error,
    params,
    changeParam,
    reset,
    scan,
    scanBusy,
    scanError,
    customMode,
    code,
    setCode,
    loadSample,
    scanCode,
    enterCustomCode,
  };
}

export type PlannerWorkbenchState = ReturnType<typeof usePlannerWorkbench>;
