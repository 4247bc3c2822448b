// The workbench's state and actions. It stays mounted while closed, so the tab, filters,
// search and pasted text survive; the items are reloaded at every opening.
import { useCallback, useEffect, useRef, useState } from "react";
import type { ReqifItemsRecord, ReqifMappingItem } from "../../engine/records/ingest";
import type { GsnEdge, GsnNode } from "../../model";
import { builtInAlmSample, builtInSupplierSample } from "./builtInSamples";
import { importFile, type IngestOps, type StreamProgress } from "./fileImport";
import {
  approveHigh,
  buildCommit,
  looksLikeXml,
  resetApprovals,
  setKind,
  setParent,
  toggleApproval,
  type DataSource,
  type ScoreFilter,
  type StatusFilter,
} from "./reviewLogic";

export type WorkbenchTab = "review" | "customInput";

export interface ReqifEngine extends IngestOps {
  getReqIFSample(): Promise<ReqifItemsRecord>;
  getCsvSample(): Promise<ReqifItemsRecord>;
}

export interface WorkbenchEnvironment {
  engine: ReqifEngine;
  t(key: string, params?: Record<string, string | number>): string;
  alert(message: string): void;
  wait(ms: number): Promise<void>;
  console: Pick<Console, "warn" | "error">;
}

function itemsOf(record: ReqifItemsRecord | undefined): ReqifMappingItem[] | null {
  const items = record?.items;
  return Array.isArray(items) && items.length > 0 ? items : null;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function useReqifWorkbench(
  open: boolean,
  env: WorkbenchEnvironment,
  onCommit: (nodes: GsnNode[], edges: GsnEdge[]) => Promise<void>,
  onClose: () => void,
) {
  const [items, setItems] = useState<ReqifMappingItem[]>(builtInAlmSample);
  const [source, setSource] = useState<DataSource>("reqif");
  const [tab, setTab] = useState<WorkbenchTab>("review");
  const [pasted, setPasted] = useState("");
  const [statusFilter, setStatusFilter] = useState<StatusFilter>("all");
  const [scoreFilter, setScoreFilter] = useState<ScoreFilter>("all");
  const [search, setSearch] = useState("");
  const [editingId, setEditingId] = useState<string | null>(null);
  const [progress, setProgress] = useState<StreamProgress | null>(null);
  const [busy, setBusy] = useState(false);
  const [committing, setCommitting] = useState(false);
  const openRef = useRef(open);
  openRef.current = open;
  const envRef = useRef(env);
  envRef.current = env;

  const replaceItems = useCallback((next: ReqifMappingItem[], nextSource: DataSource) => {
    setItems(next);
    setSource(nextSource);
    setEditingId(null);
    setTab("review");
  }, []);

  // Every opening asks for the engine's sample; an answer after closing is dropped.
  useEffect(() => {
    if (!open) return;
    let current = true;
    envRef.current.engine.getReqIFSample().then(
      (record) => {
        const next = itemsOf(record);
        if (current && openRef.current && next !== null) replaceItems(next, "reqif");
      },
      () => {
        if (current && openRef.current) replaceItems(builtInAlmSample(), "reqif");
      },
    );
    return () => {
      current = false;
    };
  }, [open, replaceItems]);

  const loadSource = useCallback(
    async (wanted: "reqif" | "supplier_csv") => {
      const { engine } = envRef.current;
      setBusy(true);
      try {
        const record = await (wanted === "reqif" ? engine.getReqIFSample() : engine.getCsvSample()).catch(
          () => undefined,
        );
        const fallback = wanted === "reqif" ? builtInAlmSample() : builtInSupplierSample();
        replaceItems(itemsOf(record) ?? fallback, wanted);
      } finally {
        setBusy(false);
      }
    },
    [replaceItems],
  );

  const uploadFile = useCallback(
    async (file: File) => {
      const e = envRef.current;
      setBusy(true);
      try {
        await importFile(file, e.engine, {
          t: (key) => e.t(key),
          progress: setProgress,
          pasteText: setPasted,
          items: (next) => replaceItems(next, "custom"),
          wait: e.wait,
          warn: (message, error) => e.console.warn(message, error),
        });
      } catch (error) {
        e.alert(e.t("reqif.fileParseError", { message: messageOf(error) }));
      } finally {
        setBusy(false);
      }
    },
    [replaceItems],
  );

  const parsePasted = useCallback(async () => {
    const e = envRef.current;
    setBusy(true);
    try {
      const text = pasted;
      const record = looksLikeXml(text)
        ? await e.engine.parseReqIFXml(text)
        : await e.engine.parseCsvContent(text);
      const next = itemsOf(record);
      if (next !== null) replaceItems(next, "custom");
    } catch (error) {
      e.alert(e.t("reqif.parseError", { message: messageOf(error) }));
    } finally {
      setBusy(false);
    }
  }, [pasted, replaceItems]);

  const commit = useCallback(async () => {
    const { nodes, edges } = buildCommit(items);
    setCommitting(true);
    try {
      await onCommit(nodes, edges);
      onClose();
    } catch (error) {
      envRef.current.console.error("Commit failed", error);
    } finally {
      setCommitting(false);
    }
  }, [items, onCommit, onClose]);

  return {
    items,
    source,
    tab,
    setTab,
    pasted,
    setPasted,
    statusFilter,
    setStatusFilter,
    scoreFilter,
    setScoreFilter,
    search,
    setSearch,
    editingId,
    setEditingId,
    progress,
    busy,
    committing,
    loadSource,
    uploadFile,
    parsePasted,
    commit,
    toggle: (id: string) => setItems((list) => toggleApproval(list, id)),
    approveHigh: () => setItems(approveHigh),
    reset: () => setItems(resetApprovals),
    changeKind: (id: string, kind: string) => setItems((list) => setKind(list, id, kind)),
    changeParent: (id: string, parentId: string) => setItems((list) => setParent(list, id, parentId)),
  };
}

export type ReqifWorkbenchModel = ReturnType<typeof useReqifWorkbench>;
