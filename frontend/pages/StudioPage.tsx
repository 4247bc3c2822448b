// The stand-alone studio page: the studio in the page's locale, with the switch to the older
// demo viewer that only a browser offers.
import { Suspense } from "react";
import { I18nProvider } from "../i18n";
import { LazyStudioShell } from "./lazyStudio";
import { StudioLoading } from "./StudioLoading";

export function StudioPage() {
  return (
    <I18nProvider>
      <Suspense fallback={<StudioLoading />}>
        <LazyStudioShell onSwitchToDemoView={() => window.location.assign("/?view=demo")} />
      </Suspense>
    </I18nProvider>
  );
}
