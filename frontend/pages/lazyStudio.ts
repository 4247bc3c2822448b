// The studio is fetched on demand so the pages that host it paint at once.
import { lazy } from "react";

export const LazyStudioShell = lazy(() =>
  import("../studio/StudioShell").then((module) => ({ default: module.StudioShell })),
);
