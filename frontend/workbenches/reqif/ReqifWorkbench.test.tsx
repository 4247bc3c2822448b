import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { ReqifItemsRecord } from "../../engine/records/ingest";
import { I18nProvider } from "../../i18n";
import type { GsnEdge, GsnNode } from "../../model";
import { builtInSupplierSample } from "./builtInSamples";
import { ReqifWorkbench, type ReqifWorkbenchProps } from "./ReqifWorkbench";
import type { ReqifEngine, WorkbenchEnvironment } from "./useReqifWorkbench";

function offline(): ReqifEngine {
  const down = () => Promise.reject(new Error("Network Error"));
  return {
    getReqIFSample: vi.fn(down),
    getCsvSample: vi.fn(down),
    parseReqIFXml: vi.fn(down),
    parseCsvContent: vi.fn(down),
    uploadReqIFStream: vi.fn(down),
    getIngestJobStatus: vi.fn(down),
  };
}

function mount(props: Partial<ReqifWorkbenchProps> & { environment?: Partial<WorkbenchEnvironment> } = {}) {
  const full: ReqifWorkbenchProps = {
    open: true,
    onClose: vi.fn(),
    onCommit: vi.fn(async () => {}),
    graphNodes: [],
    ...props,
    environment: { engine: offline(), alert: vi.fn(), wait: async () => {}, ...props.environment },
  };
  const view = render(
    <I18nProvider>
      <ReqifWorkbench {...full} />
    </I18nProvider>,
  );
  return { ...view, props: full };
}

describe("ReqifWorkbench", () => {
  it("opens with no engine on the seven built-in ALM items, nothing approved", async () => {
    const { props } = mount();
    await waitFor(() => expect(props.environment?.engine?.getReqIFSample).toHaveBeenCalled());
    expect(screen.getByTestId("reqif-review-tab").textContent).toBe("Mapping review (7)");
    expect(screen.getByTestId("reqif-approved-count").textContent).toBe("0 / 7");
    expect(screen.getByTestId("reqif-commit")).toHaveProperty("disabled", true);
  });

  it("approves all seven at once and commits seven nodes and seven edges, then closes", async () => {
    const { props } = mount();
    await act(async () => {});
    fireEvent.click(screen.getByTestId("reqif-approve-high"));
    expect(screen.getByTestId("reqif-approved-count").textContent).toBe("7 / 7");
    const commit = screen.getByTestId("reqif-commit");
    expect(commit.textContent).toBe("Add 7 approved nodes to canvas →");
    fireEvent.click(commit);
    await waitFor(() => expect(props.onClose).toHaveBeenCalled());
    const [nodes, edges] = vi.mocked(props.onCommit).mock.calls[0] as [GsnNode[], GsnEdge[]];
    expect(nodes).toHaveLength(7);
    expect(edges.map((edge) => edge.id)).toContain("edge_SG-AEB-01_HAZ-FRONT-COLLISION");
    expect(edges).toHaveLength(7);
  });

  it("stays open with its approvals when the studio's commit fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { props } = mount({ onCommit: vi.fn(async () => Promise.reject(new Error("409"))) });
    await act(async () => {}); // the opening's sample request settles first
    fireEvent.click(screen.getByTestId("reqif-approve-SG-AEB-01"));
    fireEvent.click(screen.getByTestId("reqif-commit"));
    await waitFor(() => expect(error).toHaveBeenCalledWith("Commit failed", expect.any(Error)));
    expect(props.onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId("reqif-approved-count").textContent).toBe("1 / 7");
    error.mockRestore();
  });

  it("filters by search and shows the empty text when nothing matches", () => {
    mount();
    fireEvent.change(screen.getByTestId("reqif-search"), { target: { value: "latency" } });
    expect(screen.queryByTestId("reqif-item-STRAT-AEB-01")).not.toBeNull();
    expect(screen.queryByTestId("reqif-item-SG-AEB-01")).toBeNull();
    fireEvent.change(screen.getByTestId("reqif-search"), { target: { value: "no such words" } });
    expect(screen.getByTestId("reqif-no-results").textContent).toBe("No requirements match these filters.");
  });

  it("loads the supplier matrix from the engine and edits a parent from the graph", async () => {
    const engine = offline();
    engine.getCsvSample = vi.fn(async () => ({ items: builtInSupplierSample() }));
    mount({ environment: { engine }, graphNodes: [{ id: "G-OP-001", title: "Top claim", kind: "goal" }] });
    fireEvent.click(screen.getByTestId("reqif-source-csv"));
    await waitFor(() => expect(screen.queryByTestId("reqif-item-SG-SUP-01")).not.toBeNull());
    fireEvent.click(screen.getByTestId("reqif-edit-SG-SUP-01"));
    fireEvent.change(screen.getByTestId("reqif-parent-SG-SUP-01"), { target: { value: "G-OP-001" } });
    expect(screen.getByTestId("reqif-connection-SG-SUP-01").textContent).toBe(
      "Connection target: → G-OP-001 (supported_by)",
    );
  });

  it("shows a parse failure of pasted text as a blocking alert and keeps the items", async () => {
    const alert = vi.fn();
    const engine = offline();
    engine.parseCsvContent = vi.fn(async () => Promise.reject(new Error("unterminated quoted field")));
    mount({ environment: { engine, alert } });
    fireEvent.click(screen.getByTestId("reqif-custom-tab"));
    fireEvent.change(screen.getByTestId("reqif-paste"), { target: { value: 'id,text\nA,"open' } });
    fireEvent.click(screen.getByTestId("reqif-parse"));
    await waitFor(() => expect(alert).toHaveBeenCalledWith("Parsing error: unterminated quoted field"));
    expect(screen.getByTestId("reqif-review-tab").textContent).toBe("Mapping review (7)");
  });

  it("drops a sample answer that arrives after closing", async () => {
    let answer: (value: ReqifItemsRecord) => void = () => {};
    const engine = offline();
    engine.getReqIFSample = vi.fn(() => new Promise<ReqifItemsRecord>((resolve) => (answer = resolve)));
    const { rerender, props } = mount({ environment: { engine } });
    rerender(
      <I18nProvider>
        <ReqifWorkbench {...props} open={false} />
      </I18nProvider>,
    );
    await act(async () => answer({ items: builtInSupplierSample() }));
    rerender(
      <I18nProvider>
        <ReqifWorkbench {...props} open />
      </I18nProvider>,
    );
    expect(screen.queryByTestId("reqif-item-SG-SUP-01")).toBeNull();
    expect(screen.queryByTestId("reqif-item-SG-AEB-01")).not.toBeNull();
  });
});
