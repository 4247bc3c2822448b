import { I18nProvider, STUDIO_I18N, useI18n } from "../i18n";
import { InfoPage } from "./InfoPage";
import { mountPage } from "./mount";

// Follows the language chosen in the studio, also when another tab changes it.
function PreviewScope() {
  const { locale } = useI18n();
  return <p data-testid="landing-preview-scope">{STUDIO_I18N[locale].header.previewScope}</p>;
}

mountPage(
  <I18nProvider>
    <InfoPage title="Assurance cases you can check" links={[{ href: "/studio/", label: "Open the studio" }]}>
      Hold a safety case as a Goal Structuring Notation argument with exact-rational tolerances, scan it for
      gaps, simulate what a broken piece of evidence does to the claims above it, and export audit material.
      Nothing shown here claims certification.
      <PreviewScope />
    </InfoPage>
  </I18nProvider>,
);
