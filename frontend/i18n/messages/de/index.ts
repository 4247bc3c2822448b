// All German message texts, one file per area of the studio.
import { DE_SHELL } from "./shell";
import { DE_DOCK } from "./dock";
import { DE_INTEGRATION } from "./integration";
import { DE_AUTOWARE } from "./autoware";
import { DE_STUDIO } from "./studio";
import { DE_PROJECT } from "./project";
import { DE_INSPECTOR } from "./inspector";
import { DE_REQIF } from "./reqif";
import { DE_REPORT } from "./report";
import { DE_MATRIX } from "./matrix";
import { DE_ANALYSIS } from "./analysis";

export const DE_MESSAGES = {
  ...DE_SHELL,
  ...DE_DOCK,
  ...DE_INTEGRATION,
  ...DE_AUTOWARE,
  ...DE_STUDIO,
  ...DE_PROJECT,
  ...DE_INSPECTOR,
  ...DE_REQIF,
  ...DE_REPORT,
  ...DE_MATRIX,
  ...DE_ANALYSIS,
};
