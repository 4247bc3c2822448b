// The claim outline beside the canvas: filterable tree, counts, and a click that selects the
// node and flies the canvas there.
import { memo, useMemo, useState } from "react";
import { PanelLeftClose, PanelLeftOpen } from "lucide-react";
import { STUDIO_I18N, useI18n } from "../../i18n";
import { getStudioVisualStatus, type GsnGraph, type LayoutNode } from "../../model";
import { OutlineList, type OutlineDot } from "./OutlineList";
import { buildOutline, filterOutline } from "./outlineTree";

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
  const { dots, proven, gaps } = useMemo(() => outlineDots(props.canvasNodes), [props.canvasNodes]);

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
          <OutlineList
            entries={visible}
            statements={statements}
            dots={dots}
            selectedNodeId={props.selectedNodeId}
            onPick={props.onPick}
          />
        </>
      )}
    </aside>
  );
}

/** Each node's status dot, with the proven and gap counts shown above the entries. */
function outlineDots(canvasNodes: readonly LayoutNode[]) {
  const dots = new Map<string, OutlineDot>();
  let proven = 0;
  let gaps = 0;
  for (const node of canvasNodes) {
    const status = getStudioVisualStatus(node.data);
    if (status === "PROVEN") proven += 1;
    if (status === "GAP") gaps += 1;
    dots.set(node.id, status === "PROVEN" ? "proven" : status === "GAP" ? "gap" : "neutral");
  }
  return { dots, proven, gaps };
}

export const OutlineRail = memo(OutlineRailView);
