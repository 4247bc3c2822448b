// The time machine's derived state: revision list, effective ids, the comparison and what the
// canvas pipeline reads from it. Nothing is computed while diff mode is off.
import { useMemo } from "react";
import type { SnapshotRecord } from "../../engine";
import type { PipelineDiff } from "../canvas/nodePipeline";
import type { DiffResult } from "./graphDiff";
import {
  computeDiffResult,
  effectiveBase,
  effectiveTarget,
  revisionList,
  type RevisionEntry,
} from "./revisions";

export interface TimeMachine {
  entries: RevisionEntry[];
  baseId: string;
  targetId: string;
  result: DiffResult | null;
  pipelineDiff: PipelineDiff | null;
}

const NO_SNAPSHOTS: readonly SnapshotRecord[] = [];

export function useTimeMachine(input: {
  on: boolean;
  snapshot: SnapshotRecord | null;
  snapshots: readonly SnapshotRecord[] | undefined;
  chosenBase: string;
  chosenTarget: string;
  changedOnly: boolean;
  t: (key: string) => string;
}): TimeMachine {
  const { on, snapshot, chosenBase, chosenTarget, changedOnly, t } = input;
  const snapshots = input.snapshots ?? NO_SNAPSHOTS;
  const graph = snapshot?.graph ?? null;
  const entries = useMemo(() => revisionList(graph, snapshots, t), [graph, snapshots, t]);
  const baseId = effectiveBase(entries, chosenBase);
  const targetId = effectiveTarget(entries, chosenTarget, baseId);
  const result = useMemo(
    () => (on && graph !== null ? computeDiffResult(graph, snapshots, baseId, targetId) : null),
    [on, graph, snapshots, baseId, targetId],
  );
  const pipelineDiff = useMemo<PipelineDiff | null>(() => {
    if (result === null) return null;
    const entriesById = new Map(
      [...result.nodeDiffs.values()].map((d) => [d.nodeId, { status: d.diffStatus, details: d.details }]),
    );
    return { entries: entriesById, changedOnly };
  }, [result, changedOnly]);
  return { entries, baseId, targetId, result, pipelineDiff };
}
