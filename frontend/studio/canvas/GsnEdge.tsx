// A link between two cards, drawn from the cards' declared geometry. The canvas re-measures a
// card's handles whenever the card enters the page; at low zoom that measurement differs from the
// declared one by a few thousandths, which rewrote every attached edge (and repainted all the
// area it spans) while panning a large argument. Declared anchors keep the path text stable.
import { memo } from "react";
import { BaseEdge, getBezierPath, useInternalNode, type EdgeProps } from "@xyflow/react";
import { handleAnchor } from "./cardGeometry";

function GsnEdgeView(props: EdgeProps) {
  const source = useInternalNode(props.source);
  const target = useInternalNode(props.target);
  const from =
    source && handleAnchor(source.internals.positionAbsolute, source.handles, props.sourceHandleId);
  const to = target && handleAnchor(target.internals.positionAbsolute, target.handles, props.targetHandleId);
  const [path, labelX, labelY] = getBezierPath({
    sourceX: from?.x ?? props.sourceX,
    sourceY: from?.y ?? props.sourceY,
    sourcePosition: props.sourcePosition,
    targetX: to?.x ?? props.targetX,
    targetY: to?.y ?? props.targetY,
    targetPosition: props.targetPosition,
  });
  return (
    <BaseEdge
      id={props.id}
      path={path}
      labelX={labelX}
      labelY={labelY}
      label={props.label}
      labelStyle={props.labelStyle}
      labelShowBg={props.labelShowBg}
      labelBgStyle={props.labelBgStyle}
      labelBgPadding={props.labelBgPadding}
      labelBgBorderRadius={props.labelBgBorderRadius}
      style={props.style}
      markerStart={props.markerStart}
      markerEnd={props.markerEnd}
      interactionWidth={props.interactionWidth}
    />
  );
}

export const GsnEdge = memo(GsnEdgeView);
