// A plain text page with links; used by the pages outside the studio window.
import type { ReactNode } from "react";

export interface InfoLink {
  href: string;
  label: string;
}

export function InfoPage(props: { title: string; children: ReactNode; links: InfoLink[] }) {
  return (
    <main
      style={{
        minHeight: "100vh",
        boxSizing: "border-box",
        padding: "64px 10vw",
        background: "#04060A",
        color: "#d7dde8",
        fontFamily: "Inter, system-ui, sans-serif",
      }}
    >
      <h1 style={{ fontSize: 28, fontWeight: 600, margin: "0 0 16px" }}>{props.title}</h1>
      <div style={{ maxWidth: 680, lineHeight: 1.6, color: "#9aa6b8" }}>{props.children}</div>
      <nav style={{ display: "flex", gap: 16, marginTop: 32 }}>
        {props.links.map((link) => (
          <a key={link.href} href={link.href} style={{ color: "#5cc8ff" }}>
            {link.label}
          </a>
        ))}
      </nav>
    </main>
  );
}
