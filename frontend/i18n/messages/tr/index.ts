// All Turkish message texts, one file per area of the studio.
import { TR_SHELL } from "./shell";
import { TR_DOCK } from "./dock";
import { TR_INTEGRATION } from "./integration";
import { TR_AUTOWARE } from "./autoware";
import { TR_STUDIO } from "./studio";
import { TR_PROJECT } from "./project";
import { TR_INSPECTOR } from "./inspector";
import { TR_REQIF } from "./reqif";
import { TR_REPORT } from "./report";
import { TR_MATRIX } from "./matrix";
import { TR_ANALYSIS } from "./analysis";

export const TR_MESSAGES = {
  ...TR_SHELL,
  ...TR_DOCK,
  ...TR_INTEGRATION,
  ...TR_AUTOWARE,
  ...TR_STUDIO,
  ...TR_PROJECT,
  ...TR_INSPECTOR,
  ...TR_REQIF,
  ...TR_REPORT,
  ...TR_MATRIX,
  ...TR_ANALYSIS,
};
