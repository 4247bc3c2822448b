import { I18nProvider } from "../i18n";
import { DesktopPage } from "./DesktopPage";
import { mountPage } from "./mount";
import "./page.css";

mountPage(
  <I18nProvider>
    <DesktopPage />
  </I18nProvider>,
);
