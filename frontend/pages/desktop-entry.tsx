// The desktop window's entry. The studio comes with the page's own modules rather than on
// demand: the window is painted dark by the document itself, and fetching the studio only
// once the engine answered put a whole module load between "engine ready" and the canvas.
import { I18nProvider } from "../i18n";
import { StudioShell } from "../studio/StudioShell";
import { DesktopPage } from "./DesktopPage";
import { mountPage } from "./mount";
import { markStartup } from "../studio/shell/startupMarks";
import "./page.css";

markStartup("desktop-modules-evaluated");

mountPage(
  <I18nProvider>
    <DesktopPage Studio={StudioShell} />
  </I18nProvider>,
);
