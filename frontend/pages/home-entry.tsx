import { InfoPage } from "./InfoPage";
import { mountPage } from "./mount";

mountPage(
  <InfoPage
    title="Talvek V Studio"
    links={[
      { href: "/studio/", label: "Open the studio" },
      { href: "/landing.html", label: "About" },
    ]}
  >
    A workbench for the safety assurance cases of cyber-physical systems. In a plain browser the
    studio runs in web demo mode on built-in reference projects; results are modelled and
    unchecked.
  </InfoPage>,
);
