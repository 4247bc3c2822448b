import { InfoPage } from "./InfoPage";
import { mountPage } from "./mount";

mountPage(
  <InfoPage title="Talvek V Studio" links={[{ href: "/", label: "Home" }]}>
    The studio shell is not part of this build yet.
  </InfoPage>,
);
