// Mounts a page's root view into #root; every entry file goes through here.
import { StrictMode, type ReactNode } from "react";
import { createRoot } from "react-dom/client";

export function mountPage(view: ReactNode): void {
  const container = document.getElementById("root");
  if (container === null) return;
  createRoot(container).render(<StrictMode>{view}</StrictMode>);
}
