// Where the minimap looks: the cards' bounds joined with the canvas view, fitted into the
// minimap's box with a margin, as flow coordinates per minimap pixel.

export interface FlowBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface MinimapCard {
  position: { x: number; y: number };
  measured?: { width?: number; height?: number };
}

/** The part of the flow in the canvas view, from the viewport transform [x, y, zoom]. */
export function viewBox(
  transform: readonly [number, number, number],
  width: number,
  height: number,
): FlowBox {
  const [tx, ty, zoom] = transform;
  return { x: -tx / zoom, y: -ty / zoom, width: width / zoom, height: height / zoom };
}

/** Cards without a size are left out, as the canvas cannot draw them either. */
export function cardsBounds(cards: readonly MinimapCard[]): FlowBox | null {
  let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const card of cards) {
    const width = card.measured?.width ?? 0;
    const height = card.measured?.height ?? 0;
    if (width === 0 || height === 0) continue;
    left = Math.min(left, card.position.x);
    top = Math.min(top, card.position.y);
    right = Math.max(right, card.position.x + width);
    bottom = Math.max(bottom, card.position.y + height);
  }
  return left === Infinity ? null : { x: left, y: top, width: right - left, height: bottom - top };
}

export function joinBoxes(a: FlowBox | null, b: FlowBox): FlowBox {
  if (a === null) return b;
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return {
    x,
    y,
    width: Math.max(a.x + a.width, b.x + b.width) - x,
    height: Math.max(a.y + a.height, b.y + b.height) - y,
  };
}

export interface MinimapFrame extends FlowBox {
  /** Flow units per minimap pixel. */
  scale: number;
}

/** The shown box, centred on `content` and kept to the minimap's proportions, with a margin of `margin` pixels. */
export function minimapFrame(
  content: FlowBox,
  boxWidth: number,
  boxHeight: number,
  margin: number,
): MinimapFrame {
  const scale = Math.max(content.width / boxWidth, content.height / boxHeight);
  const offset = margin * scale;
  const width = scale * boxWidth;
  const height = scale * boxHeight;
  return {
    x: content.x - (width - content.width) / 2 - offset,
    y: content.y - (height - content.height) / 2 - offset,
    width: width + offset * 2,
    height: height + offset * 2,
    scale,
  };
}

/** The dimming path: the whole frame with the canvas view cut out of it. */
export function maskPath(frame: FlowBox, view: FlowBox): string {
  const outer = `M${frame.x},${frame.y}h${frame.width}v${frame.height}h${-frame.width}z`;
  return `${outer} M${view.x},${view.y}h${view.width}v${view.height}h${-view.width}z`;
}
