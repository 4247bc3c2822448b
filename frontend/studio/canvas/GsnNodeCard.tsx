// One GSN element on the canvas. Memoised and fed only through node.data, so panning and
// unrelated state changes never re-render it.
import { memo } from "react";
import { Handle, Position, useViewportStore, type Node, type NodeProps } from "@xyflow/react";
import { STUDIO_I18N, useI18n } from "../../i18n";
import { getStudioVisualStatus, type LayoutNodeData } from "../../model";
import { BadgeIcon, KindIcon, StampIcon } from "./cardGlyphs";
import { cardBadge, cardKind, diffTag, intervalText } from "./cardRules";
import { isZoomedOut } from "./zoomDetail";

export type GsnCardNode = Node<LayoutNodeData, "gsnStudio">;

function GsnNodeCardView({ id, data, selected }: NodeProps<GsnCardNode>) {
  const { locale, t } = useI18n();
  const model = data.model ?? { id, kind: undefined, statement: "" };
  const visualStatus = getStudioVisualStatus(data);
  const badge = cardBadge(visualStatus, data.phase2Display);
  const kind = cardKind(model.kind);
  const tag = diffTag(data.diffStatus);
  const interval = model.kind === "solution" ? intervalText(model.uncertain_value?.interval) : null;
  const source = Array.isArray(model.sources) ? model.sources[0] : undefined;
  const isSelected = data.isSelected || selected === true;
  const emphasis = isSelected
    ? "is-selected"
    : data.isFocused
      ? "is-focused"
      : data.isDimmed
        ? "is-dimmed"
        : "";
  const plain = useViewportStore(isZoomedOut);

  // A zoomed-out card keeps its frame, ids and handles (tests and edges find it) but no text.
  const className = plain
    ? `gsn-card gsn-card--plain gsn-card--${kind.shape} ${emphasis}`
    : `gsn-card gsn-card--${kind.shape} gsn-card--${badge.tone} gsn-glow--${badge.glow} ${badge.pulsing ? "is-pulsing" : ""} ${emphasis}`;

  return (
    <div
      className={className}
      style={{ borderColor: badge.border }}
      data-testid={`studio-node-${id}`}
      data-kind={model.kind ?? ""}
      data-status={visualStatus}
      data-phase2-display={data.phase2Display ?? ""}
      onClick={() => data.onSelect?.(id)}
    >
      <Handle type="target" position={Position.Top} id="top" className="gsn-handle" />
      <Handle type="target" position={Position.Left} id="left" className="gsn-handle" />
      {plain ? (
        <span className="gsn-card__plain-id">{id}</span>
      ) : (
        <>
          <div className="gsn-card__header">
            <span className="gsn-card__id">
              <KindIcon glyph={kind.glyph} />
              <span className="gsn-card__id-text">{id}</span>
            </span>
            <span className={`gsn-badge gsn-badge--${badge.tone}`}>
              <BadgeIcon glyph={badge.glyph} />
              {badge.fixedText ?? badge.textKeys.map((key) => t(key)).join(" ")}
            </span>
          </div>
          <div className="gsn-card__kind">
            {model.kind === "strategy" && <span className="gsn-card__mark">≋</span>}
            {model.kind === "solution" && <StampIcon />}
            <span>{t(kind.labelKey)}</span>
            {data.isRoot && <span className="gsn-card__root">· {t("node.root")}</span>}
          </div>
          <p className="gsn-card__statement">{model.statement}</p>
          {tag !== null && (
            <div className={`gsn-card__diff gsn-card__diff--${data.diffStatus}`}>
              {tag.mark}
              {t(tag.key)}
            </div>
          )}
          {data.diffDetails !== undefined && data.diffDetails !== "" && (
            <div
              className="gsn-card__diff-details"
              title={data.diffDetails}
              data-testid={`diff-details-${id}`}
            >
              {data.diffDetails}
            </div>
          )}
          {model.kind === "solution" && (
            <div className="gsn-card__footer" title={STUDIO_I18N[locale].inspector.no_hash}>
              CAS —
            </div>
          )}
          {interval !== null && (
            <div className="gsn-card__meta">
              {t("node.interval")}: <span className="gsn-mono">{interval}</span>
            </div>
          )}
          {source !== undefined && (
            <div className="gsn-card__meta gsn-card__source">
              {t("node.source")}: {source.system} · {source.document_id}
            </div>
          )}
        </>
      )}
      <Handle type="source" position={Position.Bottom} id="bottom" className="gsn-handle" />
      <Handle type="source" position={Position.Right} id="right-out" className="gsn-handle" />
    </div>
  );
}

export const GsnNodeCard = memo(GsnNodeCardView);
