// Named steps of the studio's start as the browser's own performance marks, so a profiler or
// the desktop host's probe can lay the page's steps and the host's on one timeline. Only the
// first time of each step is kept: a step that repeats (the connection poll) adds nothing.
export function markStartup(step: string): void {
  const timing = globalThis.performance;
  if (typeof timing?.mark !== "function") return;
  const name = `startup:${step}`;
  if (timing.getEntriesByName(name, "mark").length === 0) timing.mark(name);
}
