// The overview in the canvas's corner: every card as a dot of its status colour, the canvas view
// cut out of a dimming mask, drag to pan and wheel to zoom. The cards are drawn into one bitmap:
// as one element each, thousands of them took part in every frame the page drew, a key typed in
// the search palette included, although they change only with the argument or the view.
import { memo, useEffect, useMemo, useRef, type PointerEvent } from "react";
import {
  Panel,
  useOptionsStore,
  useReactFlow,
  useShallow,
  useViewportStore,
  type ViewportStore,
} from "@xyflow/react";
import {
  cardsBounds,
  joinBoxes,
  maskPath,
  minimapFrame,
  viewBox,
  type FlowBox,
  type MinimapCard,
} from "./minimapFrame";

const MARGIN_PX = 5;

export interface GsnMiniMapProps<T extends MinimapCard> {
  cards: readonly T[];
  colourOf: (card: T) => string;
  maskColour: string;
  width: number;
  height: number;
}

const viewportOf = ({ transform, width, height }: ViewportStore) => ({ transform, width, height });

function GsnMiniMapView<T extends MinimapCard>(props: GsnMiniMapProps<T>) {
  const { cards, colourOf, width, height } = props;
  const flow = useReactFlow();
  const ariaLabel = useOptionsStore((s) => s.ariaLabelConfig["minimap.ariaLabel"]);
  const { transform, width: viewWidth, height: viewHeight } = useViewportStore(useShallow(viewportOf));
  const view = viewBox(transform, viewWidth, viewHeight);
  const bounds = useMemo(() => cardsBounds(cards), [cards]);
  const frame = minimapFrame(joinBoxes(bounds, view), width, height, MARGIN_PX);
  const canvasRef = useRef<HTMLCanvasElement>(null);

  const { x, y, width: frameWidth, height: frameHeight } = frame;
  useEffect(() => {
    const context = canvasRef.current?.getContext("2d") ?? null;
    const shown = { x, y, width: frameWidth, height: frameHeight };
    if (context !== null) drawCards(context, cards, colourOf, shown, width, height);
  }, [cards, colourOf, x, y, frameWidth, frameHeight, width, height]);

  // Dragging the minimap moves the view by as much flow as the drag covers on the minimap.
  const drag = useRef<{ x: number; y: number } | null>(null);
  const onPointerDown = (event: PointerEvent<SVGSVGElement>) => {
    drag.current = { x: event.clientX, y: event.clientY };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: PointerEvent<SVGSVGElement>) => {
    const start = drag.current;
    if (start === null) return;
    drag.current = { x: event.clientX, y: event.clientY };
    const [tx, ty, zoom] = transform;
    const step = frame.scale * zoom;
    void flow.setViewport({
      x: tx - (event.clientX - start.x) * step,
      y: ty - (event.clientY - start.y) * step,
      zoom,
    });
  };
  const endDrag = () => {
    drag.current = null;
  };

  // The page must not scroll under a wheel on the minimap, so the listener cannot be passive.
  const svgRef = useRef<SVGSVGElement>(null);
  const zoomRef = useRef(transform[2]);
  zoomRef.current = transform[2];
  useEffect(() => {
    const svg = svgRef.current;
    if (svg === null) return undefined;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      const perLine = event.deltaMode === 1 ? 0.05 : event.deltaMode === 0 ? 0.002 : 1;
      void flow.zoomTo(zoomRef.current * Math.pow(2, -event.deltaY * perLine));
    };
    svg.addEventListener("wheel", onWheel, { passive: false });
    return () => svg.removeEventListener("wheel", onWheel);
  }, [flow]);

  return (
    <Panel position="bottom-right" className="react-flow__minimap gsn-minimap" style={{ width, height }}>
      <canvas ref={canvasRef} className="gsn-minimap__cards" width={width} height={height} aria-hidden />
      <svg
        ref={svgRef}
        className="react-flow__minimap-svg gsn-minimap__view"
        width={width}
        height={height}
        viewBox={`${frame.x} ${frame.y} ${frame.width} ${frame.height}`}
        role="img"
        aria-label={ariaLabel}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
      >
        <path d={maskPath(frame, view)} fill={props.maskColour} fillRule="evenodd" pointerEvents="none" />
      </svg>
    </Panel>
  );
}

/** One fill per colour: a few thousand cards cost a few milliseconds, once per change. */
function drawCards<T extends MinimapCard>(
  context: CanvasRenderingContext2D,
  cards: readonly T[],
  colourOf: (card: T) => string,
  frame: FlowBox,
  width: number,
  height: number,
) {
  const ratio = window.devicePixelRatio || 1;
  if (context.canvas.width !== Math.round(width * ratio)) {
    context.canvas.width = Math.round(width * ratio);
    context.canvas.height = Math.round(height * ratio);
  }
  // As the view box of the mask above: one scale for both axes, centred.
  const unit = Math.min(width / frame.width, height / frame.height);
  const k = unit * ratio;
  const left = ((width - frame.width * unit) / 2) * ratio - frame.x * k;
  const top = ((height - frame.height * unit) / 2) * ratio - frame.y * k;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, context.canvas.width, context.canvas.height);
  context.setTransform(k, 0, 0, k, left, top);
  const byColour = new Map<string, T[]>();
  for (const card of cards) {
    const colour = colourOf(card);
    const group = byColour.get(colour);
    if (group === undefined) byColour.set(colour, [card]);
    else group.push(card);
  }
  // At least one device pixel, as crisp edges would snap it: far out a card is narrower than that.
  const least = 1 / k;
  for (const [colour, group] of byColour) {
    context.fillStyle = colour;
    context.beginPath();
    for (const card of group) {
      const w = card.measured?.width ?? 0;
      const h = card.measured?.height ?? 0;
      if (w > 0 && h > 0)
        context.rect(card.position.x, card.position.y, Math.max(w, least), Math.max(h, least));
    }
    context.fill();
  }
}

export const GsnMiniMap = memo(GsnMiniMapView) as typeof GsnMiniMapView;
