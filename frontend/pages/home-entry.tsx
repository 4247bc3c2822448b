import { I18nProvider, STUDIO_I18N, useI18n } from "../i18n";
import { InfoPage } from "./InfoPage";
import { mountPage } from "./mount";

// Follows the language chosen in the studio, also when another tab changes it.
function PreviewScope() {
  const { locale } = useI18n();
  return <p data-testid="home-preview-scope">{STUDIO_I18N[locale].header.previewScope}</p>;
}

mountPage(
  <I18nProvider>
    <InfoPage
      title="Talvek V Studio"
      links={[
        { href: "/studio/", label: "Open the studio" },
        { href: "/landing.html", label: "About" },
      ]}
    >
      A workbench for the safety assurance cases of cyber-physical systems. In a plain browser the studio runs
      in web demo mode on built-in reference projects; results are modelled and unchecked.
      <PreviewScope />
    </InfoPage>
  </I18nProvider>,
);
