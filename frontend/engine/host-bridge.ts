// The page's only way to the desktop host. The host injects, at document start, a marker flag
// and two bridge objects; a plain browser has none of them (web demo mode).
//
//   globalThis.__TALVEK_DESKTOP__         true inside the desktop host
//   globalThis.__TALVEK_HOST_INTERNALS__  { invoke(command, args?) → Promise }
//   globalThis.__TALVEK_HOST__            { invoke(command, args?) → Promise,
//                                           window: { startDragging, minimize,
//                                                     toggleMaximize, close } → Promise }
// A refused command rejects with the host's error text.

export interface HostWindowOperations {
  startDragging(): Promise<void>;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  close(): Promise<void>;
}

export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  window?: HostWindowOperations;
}

type HostGlobals = {
  __TALVEK_DESKTOP__?: unknown;
  __TALVEK_HOST_INTERNALS__?: unknown;
  __TALVEK_HOST__?: unknown;
};

function hostGlobals(): HostGlobals {
  return globalThis as unknown as HostGlobals;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/** Desktop mode, decided afresh on every call: the host may inject its bridge late. */
export function isDesktop(): boolean {
  try {
    const g = hostGlobals();
    return (
      g.__TALVEK_DESKTOP__ === true || isObject(g.__TALVEK_HOST_INTERNALS__) || isObject(g.__TALVEK_HOST__)
    );
  } catch {
    return false;
  }
}

function bridge(): HostBridge {
  const g = hostGlobals();
  for (const candidate of [g.__TALVEK_HOST_INTERNALS__, g.__TALVEK_HOST__]) {
    if (isObject(candidate) && typeof candidate.invoke === "function")
      return candidate as unknown as HostBridge;
  }
  throw new Error("Desktop host bridge is not available");
}

/** Invokes a host command; fails when the bridge is missing or the host refuses. */
export function invokeHost(command: string, args?: Record<string, unknown>): Promise<unknown> {
  try {
    return Promise.resolve(bridge().invoke(command, args));
  } catch (error) {
    return Promise.reject(error);
  }
}

function windowOperations(): HostWindowOperations {
  const publicBridge = hostGlobals().__TALVEK_HOST__;
  if (isObject(publicBridge) && isObject(publicBridge.window)) {
    return publicBridge.window as unknown as HostWindowOperations;
  }
  throw new Error("Desktop window operations are not available");
}

function callWindow(name: keyof HostWindowOperations): Promise<void> {
  try {
    return Promise.resolve(windowOperations()[name]());
  } catch (error) {
    return Promise.reject(error);
  }
}

/** The four window operations the host allows on its one window; each may be refused. */
export const hostWindow: HostWindowOperations = {
  startDragging: () => callWindow("startDragging"),
  minimize: () => callWindow("minimize"),
  toggleMaximize: () => callWindow("toggleMaximize"),
  close: () => callWindow("close"),
};
