import { InfoPage } from "./InfoPage";
import { mountPage } from "./mount";

mountPage(
  <InfoPage title="Assurance cases you can check" links={[{ href: "/studio/", label: "Open the studio" }]}>
    Hold a safety case as a Goal Structuring Notation argument with exact-rational tolerances, scan
    it for gaps, simulate what a broken piece of evidence does to the claims above it, and export
    audit material. Nothing shown here claims certification.
  </InfoPage>,
);
