import { describe, expect, it, vi } from "vitest";
import type { ProjectDocument, SnapshotRecord } from "../../engine";
import { exportSnapshotReqif } from "./projectActions";
import type { StudioOps } from "./studioData";
import { memoryPort } from "./testPort";

const ops = { formatApiError: (error: unknown) => (error as Error).message } as unknown as StudioOps;
const loaded = {
  currentProject: { project: { project_id: "proj-1" } } as unknown as ProjectDocument,
  currentSnapshot: { snapshot_id: "snap-7" } as unknown as SnapshotRecord,
};

describe("exportSnapshotReqif", () => {
  it("downloads the current snapshot and says so", async () => {
    const download = vi.fn(async () => {});
    const { port, toasts } = memoryPort(ops, loaded);
    await exportSnapshotReqif(port, download);
    expect(download).toHaveBeenCalledWith("proj-1", "snap-7");
    expect(toasts).toEqual([{ type: "success", message: "studio.downloadCompleted", title: undefined }]);
  });

  it("turns a failure into one error toast", async () => {
    const { port, toasts } = memoryPort(ops, loaded);
    await exportSnapshotReqif(port, async () => Promise.reject(new Error("snapshot not found")));
    expect(toasts).toEqual([
      { type: "error", message: "snapshot not found", title: "studio.downloadFailedTitle" },
    ]);
  });

  it("does nothing without a snapshot", async () => {
    const download = vi.fn(async () => {});
    const { port, toasts } = memoryPort(ops, { ...loaded, currentSnapshot: null });
    await exportSnapshotReqif(port, download);
    expect(download).not.toHaveBeenCalled();
    expect(toasts).toEqual([]);
  });
});
