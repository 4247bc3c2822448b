// The zoomed-out edge layer: shared paths under the cards, in flow coordinates, so the canvas's
// pan and zoom move it with everything else. It takes no pointer events.
import { memo } from "react";
import { ViewportPortal } from "@xyflow/react";
import type { SketchStroke } from "./edgeSketch";

function EdgeSketchLayerView(props: { strokes: readonly SketchStroke[] }) {
  if (props.strokes.length === 0) return null;
  return (
    <ViewportPortal>
      <svg className="gsn-edge-sketch" data-testid="gsn-edge-sketch" aria-hidden>
        {props.strokes.map(({ key, style, path }) => (
          <path
            key={key}
            d={path}
            fill="none"
            stroke={style.stroke}
            strokeWidth={style.strokeWidth}
            strokeOpacity={style.opacity}
            strokeDasharray={style.strokeDasharray}
          />
        ))}
      </svg>
    </ViewportPortal>
  );
}

export const EdgeSketchLayer = memo(EdgeSketchLayerView);
