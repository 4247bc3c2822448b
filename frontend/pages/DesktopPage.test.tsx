import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider, setLocale } from "../i18n";
import { DesktopPage } from "./DesktopPage";

type Record = {
  status: string;
  base_url: string | null;
  token: string | null;
  error: string | null;
  reason?: string | null;
  path?: string | null;
};

const READY: Record = { status: "ready", base_url: "http://127.0.0.1:48213", token: "t0k", error: null };
const g = globalThis as unknown as { [key: string]: unknown };

/** Stands in for the desktop host: a queue of connection records and the window operations. */
function installHost(records: Array<Record | Error>) {
  const invoke = vi.fn(async (command: string) => {
    expect(command).toBe("engine_connection");
    const next = records.length > 1 ? records.shift()! : records[0];
    if (next instanceof Error) throw next;
    return next;
  });
  const windowOps = {
    startDragging: vi.fn(async () => undefined),
    minimize: vi.fn(async () => undefined),
    toggleMaximize: vi.fn(async () => undefined),
    close: vi.fn(async () => {
      throw new Error("close refused");
    }),
  };
  g.__TALVEK_DESKTOP__ = true;
  g.__TALVEK_HOST__ = { invoke, window: windowOps };
  return { invoke, windowOps, records };
}

const Studio = () => <div>STUDIO MOUNTED</div>;

function renderPage() {
  return render(
    <I18nProvider>
      <DesktopPage Studio={Studio} />
    </I18nProvider>,
  );
}

async function tick(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("desktop page", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    localStorage.clear();
  });
  afterEach(() => {
    vi.useRealTimers();
    delete g.__TALVEK_DESKTOP__;
    delete g.__TALVEK_HOST__;
    act(() => setLocale("en"));
  });

  it("shows the initializing text while the engine starts, then mounts the studio, then falls back on failure", async () => {
    const host = installHost([{ status: "starting", base_url: null, token: null, error: null }]);
    renderPage();
    await tick(0);
    expect(screen.getByRole("status").textContent).toContain("Initializing local engine and project repository…");
    host.records.splice(0, host.records.length, READY);
    await tick(1000);
    expect(screen.getByText("STUDIO MOUNTED")).toBeInTheDocument();
    host.records.splice(0, host.records.length, { status: "failed", base_url: null, token: null, error: "Yerel motor başlatılamadı." });
    await tick(1000);
    expect(screen.queryByText("STUDIO MOUNTED")).toBeNull();
    expect(screen.getByRole("status").textContent).toContain("Yerel motor başlatılamadı.");
  });

  it.each([
    ["port 0", { ...READY, base_url: "http://127.0.0.1:0" }],
    ["another host", { ...READY, base_url: "http://localhost:48213" }],
    ["an empty token", { ...READY, token: "" }],
  ])("never mounts the studio for a ready record with %s, even after a valid one", async (_, bad) => {
    installHost([bad, READY]);
    renderPage();
    await tick(0);
    await tick(1000);
    await tick(1000);
    expect(screen.queryByText("STUDIO MOUNTED")).toBeNull();
    expect(screen.getByRole("status").textContent).toContain("Error: Geçersiz yerel motor bağlantısı");
  });

  it("asks the reader to open the page in the application when there is no host", async () => {
    renderPage();
    await tick(0);
    expect(screen.getByRole("status").textContent).toContain("Error: Please open this page from the Talvek V Studio desktop application.");
  });

  it("starts a drag only for the primary button and shows a refused window operation", async () => {
    const host = installHost([READY]);
    renderPage();
    await tick(0);
    const caption = screen.getByText("QUORVELIN · Talvek V Studio Alpha");
    fireEvent.mouseDown(caption, { buttons: 2 });
    expect(host.windowOps.startDragging).not.toHaveBeenCalled();
    fireEvent.mouseDown(caption, { buttons: 1 });
    expect(host.windowOps.startDragging).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByLabelText("Minimize"));
    expect(host.windowOps.minimize).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByLabelText("Close application"));
    await tick(0);
    expect(screen.queryByText("STUDIO MOUNTED")).toBeNull();
    expect(screen.getByRole("status").textContent).toContain("Error: close refused");
  });

  it.each([
    [
      "store_damaged",
      "en",
      "The data store /home/ada/projects/talvek.db is damaged. The engine did not write to it; restore the file from a backup and reopen the application.",
    ],
    ["store_damaged", "tr", "Veri deposu bozuk: /home/ada/projects/talvek.db. Motor bu dosyaya yazmadı;"],
    ["store_newer_version", "en", "The data store /home/ada/projects/talvek.db was written by a newer version of Talvek V Studio."],
    ["store_newer_version", "de", "Der Datenspeicher /home/ada/projects/talvek.db wurde von einer neueren Version"],
  ])("names a refused store (%s) in the active language (%s)", async (reason, locale, expected) => {
    act(() => setLocale(locale));
    installHost([{ status: "failed", base_url: null, token: null, error: "host text", reason, path: "/home/ada/projects/talvek.db" }]);
    renderPage();
    await tick(0);
    const text = screen.getByRole("status").textContent ?? "";
    expect(text).toContain(expected);
    expect(text).not.toContain("host text");
    expect(text).not.toContain("Motor durdu");
  });

  it.each([
    ["an unknown reason", { reason: "listen_failed", path: "/x" }],
    ["no reason", {}],
    ["a known reason without its file", { reason: "store_damaged" }],
  ])("shows the host's own failure text for %s", async (_, extra) => {
    const stopped = "Motor durdu. Kaydedilmiş projeler korunur; uygulamayı yeniden açın.";
    installHost([{ status: "failed", base_url: null, token: null, error: stopped, ...extra }]);
    renderPage();
    await tick(0);
    expect(screen.getByRole("status").textContent).toContain(stopped);
  });

  it("restarts polling on a locale change, keeping the current connection", async () => {
    const host = installHost([READY]);
    renderPage();
    await tick(0);
    expect(host.invoke).toHaveBeenCalledTimes(1);
    await tick(500);
    act(() => setLocale("tr"));
    await tick(0);
    expect(host.invoke).toHaveBeenCalledTimes(2);
    expect(screen.getByText("STUDIO MOUNTED")).toBeInTheDocument();
    expect(screen.getByLabelText("Simge durumuna küçült")).toBeInTheDocument();
    await tick(1000);
    expect(host.invoke).toHaveBeenCalledTimes(3);
  });
});
