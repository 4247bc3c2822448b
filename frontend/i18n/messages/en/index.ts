// All English message texts, one file per area of the studio.
import { EN_SHELL } from "./shell";
import { EN_DOCK } from "./dock";
import { EN_INTEGRATION } from "./integration";
import { EN_AUTOWARE } from "./autoware";
import { EN_STUDIO } from "./studio";
import { EN_PROJECT } from "./project";
import { EN_INSPECTOR } from "./inspector";
import { EN_REQIF } from "./reqif";
import { EN_REPORT } from "./report";
import { EN_MATRIX } from "./matrix";
import { EN_ANALYSIS } from "./analysis";

export const EN_MESSAGES = {
  ...EN_SHELL,
  ...EN_DOCK,
  ...EN_INTEGRATION,
  ...EN_AUTOWARE,
  ...EN_STUDIO,
  ...EN_PROJECT,
  ...EN_INSPECTOR,
  ...EN_REQIF,
  ...EN_REPORT,
  ...EN_MATRIX,
  ...EN_ANALYSIS,
};
