// The studio is fetched on demand so the pages that host it paint at once.
import { lazy } from "react";
import { markStartup } from "../studio/shell/startupMarks";

export const LazyStudioShell = lazy(() =>
  import("../studio/StudioShell").then((module) => {
    markStartup("studio-module-evaluated");
    return { default: module.StudioShell };
  }),
);
