// The fallback classes: what an operation does in web demo mode and when the engine cannot be
// reached. Each operation picks one; no class ever retries.
import { isBuildSwitchOn } from "./build-switches";
import { isDesktop } from "./host-bridge";
import { isTransportFailure } from "./http";

type Send<T> = () => Promise<T>;
type Answer<T> = () => T | Promise<T>;

/** E: always sent, in both modes; every failure reaches the caller. */
export function engineOnly<T>(send: Send<T>): Promise<T> {
  return send();
}

/** D: sent in desktop mode, where every failure reaches the caller; the fixture otherwise. */
export async function desktopOrFixture<T>(send: Send<T>, fixture: Answer<T>): Promise<T> {
  if (!isDesktop()) return fixture();
  return send();
}

/**
 * F: the fixture in web demo mode, and in desktop mode after a transport failure (or when the
 * page has meanwhile left the host). HTTP error statuses and hook failures reach the caller.
 */
export async function fixtureFallback<T>(
  send: Send<T>,
  fixture: Answer<T>,
  afterTransportFailure: Answer<T> = fixture,
): Promise<T> {
  if (!isDesktop()) return fixture();
  try {
    return await send();
  } catch (error) {
    if (!isDesktop()) return fixture();
    if (isTransportFailure(error)) return afterTransportFailure();
    throw error;
  }
}

/** W: the demo project store in web demo mode; in desktop mode every failure reaches the caller. */
export async function webStore<T>(send: Send<T>, store: Answer<T>): Promise<T> {
  if (!isDesktop()) return store();
  return send();
}

/** S: with the temporal backend switched on, always sent; otherwise the given class applies. */
export function switchFirst<T>(send: Send<T>, otherwise: () => Promise<T>): Promise<T> {
  if (isBuildSwitchOn("TEMPORAL_BACKEND")) return send();
  return otherwise();
}
