// The claim outline beside the canvas: filterable tree, counts, and a click that selects the
// node and flies the canvas there.
import { memo, useMemo, useState } from "react";
import { PanelLeftClose, PanelLeftOpen } from "lucide-react";
import { STUDIO_I18N, useI18n } from "../../i18n";
import { getStudioVisualStatus, type GsnGraph, type LayoutNode } from "../../model";
import { buildOutline, filterOutline, outlineEntryTestId, outlineIndent } from "./outlineTree";

function OutlineRailView(props: {
  graph: GsnGraph | null;
  canvasNodes: readonly LayoutNode[];
  selectedNodeId: string | null;
  onPick: (id: string) => void;
}) {
  const { locale } = useI18n();
  const texts = STUDIO_I18N[locale].workbench;
  const [open, setOpen] = useState(true);
  const [filter, setFilter] = useState("");
  const nodes = useMemo(() => props.graph?.nodes ?? [], [props.graph]);
  const entries = useMemo(() => buildOutline(nodes, props.graph?.edges ?? []), [nodes, props.graph]);
  const statements = useMemo(() => new Map(nodes.map((n) => [n.id, n.statement ?? ""])), [nodes]);
  const visible = useMemo(
    () => filterOutline(entries, statements, filter, locale),
    [entries, statements, filter, locale],
  );
  const statusById = useMemo(
    () => new Map(props.canvasNodes.map((n) => [n.id, getStudioVisualStatus(n.data)])),
    [props.canvasNodes],
  );
  const proven = props.canvasNodes.filter((n) => getStudioVisualStatus(n.data) === "PROVEN").length;
  const gaps = props.canvasNodes.filter((n) => getStudioVisualStatus(n.data) === "GAP").length;

  return (
    <aside className={`outline-rail ${open ? "" : "is-collapsed"}`} data-testid="studio-outline-rail">
      <div className="rail-header">
        {open && <h2 className="rail-title">{texts.outline}</h2>}
        <button
          type="button"
          className="icon-btn"
          data-testid="studio-outline-toggle"
          aria-label={open ? texts.collapse_outline : texts.expand_outline}
          title={open ? texts.collapse_outline : texts.expand_outline}
          onClick={() => setOpen(!open)}
        >
          {open ? <PanelLeftClose size={15} aria-hidden /> : <PanelLeftOpen size={15} aria-hidden />}
        </button>
      </div>
      {open && (
        <>
          <input
            className="rail-search"
            type="search"
            placeholder={texts.search_nodes}
            aria-label={texts.search_nodes}
            value={filter}
            onChange={(event) => setFilter(event.target.value)}
            data-testid="studio-outline-search"
          />
          <div className="outline-counts">
            <span>
              {nodes.length} {texts.nodes}
            </span>
            <span className="outline-counts--proven">
              {proven} {texts.proven}
            </span>
            <span className="outline-counts--gap">
              {gaps} {texts.gaps}
            </span>
          </div>
          <ul className="outline-tree">
            {visible.map((entry) => {
              const status = statusById.get(entry.id);
              const dot = status === "PROVEN" ? "proven" : status === "GAP" ? "gap" : "neutral";
              return (
                <li key={entry.position}>
                  <button
                    type="button"
                    className={`outline-entry ${entry.id === props.selectedNodeId ? "is-selected" : ""}`}
                    style={{ paddingInlineStart: outlineIndent(entry.depth) }}
                    data-testid={outlineEntryTestId(entry)}
                    title={statements.get(entry.id)}
                    onClick={() => props.onPick(entry.id)}
                  >
                    <span className={`status-dot status-dot--${dot}`} />
                    <span className="outline-entry__id">{entry.id}</span>
                    {entry.shared && <span className="outline-entry__shared">↗</span>}
                  </button>
                </li>
              );
            })}
          </ul>
        </>
      )}
    </aside>
  );
}

export const OutlineRail = memo(OutlineRailView);
