import { InfoPage } from "./InfoPage";
import { mountPage } from "./mount";

mountPage(
  <InfoPage
    title="Page not found"
    links={[
      { href: "/studio/", label: "Open the studio" },
      { href: "/", label: "Home" },
    ]}
  >
    There is no page at this address.
  </InfoPage>,
);
