// A 2D drawing context that records what is drawn, for testing pure drawing functions: every
// stroke keeps its path with the style in force, every fill and text its style and place.
export interface RecordedStroke {
  points: [number, number][];
  strokeStyle: string;
  lineWidth: number;
  dash: number[];
  shadowBlur: number;
  shadowColor: string;
}

export interface RecordedFill {
  kind: "rect" | "text";
  fillStyle: string;
  args: (number | string)[];
  font: string;
}

interface Style {
  fillStyle: string;
  strokeStyle: string;
  lineWidth: number;
  shadowBlur: number;
  shadowColor: string;
  font: string;
  dash: number[];
}

export class RecordingContext {
  strokes: RecordedStroke[] = [];
  fills: RecordedFill[] = [];
  fillStyle = "#000000";
  strokeStyle = "#000000";
  lineWidth = 1;
  shadowBlur = 0;
  shadowColor = "transparent";
  font = "10px sans-serif";
  private dash: number[] = [];
  private path: [number, number][][] = [];
  private saved: Style[] = [];

  fillRect(x: number, y: number, w: number, h: number): void {
    this.fills.push({ kind: "rect", fillStyle: this.fillStyle, args: [x, y, w, h], font: this.font });
  }
  fillText(text: string, x: number, y: number): void {
    this.fills.push({ kind: "text", fillStyle: this.fillStyle, args: [text, x, y], font: this.font });
  }
  beginPath(): void {
    this.path = [];
  }
  moveTo(x: number, y: number): void {
    this.path.push([[x, y]]);
  }
  lineTo(x: number, y: number): void {
    const last = this.path.at(-1);
    if (last === undefined) this.path.push([[x, y]]);
    else last.push([x, y]);
  }
  stroke(): void {
    for (const points of this.path) {
      this.strokes.push({
        points: points.map((p) => [p[0], p[1]] as [number, number]),
        strokeStyle: this.strokeStyle,
        lineWidth: this.lineWidth,
        dash: [...this.dash],
        shadowBlur: this.shadowBlur,
        shadowColor: this.shadowColor,
      });
    }
  }
  setLineDash(segments: number[]): void {
    this.dash = [...segments];
  }
  getLineDash(): number[] {
    return [...this.dash];
  }
  save(): void {
    const { fillStyle, strokeStyle, lineWidth, shadowBlur, shadowColor, font } = this;
    this.saved.push({
      fillStyle,
      strokeStyle,
      lineWidth,
      shadowBlur,
      shadowColor,
      font,
      dash: [...this.dash],
    });
  }
  restore(): void {
    const style = this.saved.pop();
    if (style === undefined) return;
    Object.assign(this, { ...style, dash: undefined });
    this.dash = style.dash;
  }
}
