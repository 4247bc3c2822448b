// Reads exported images back the way a user's viewer would: Chromium decodes them, and the test
// asks for the colour of given pixels.
import type { Page } from "playwright-core";

export type Rgb = [number, number, number];

export function pngSize(bytes: Buffer): { width: number; height: number } {
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** Colours of the given pixels of a PNG, decoded by the page's own image decoder. */
export async function pngPixels(
  page: Page,
  bytes: Buffer,
  points: ReadonlyArray<readonly [number, number]>,
): Promise<Rgb[]> {
  return page.evaluate(
    async ({ source, at }) => {
      const image = new Image();
      image.src = source;
      await image.decode();
      // Also works inside an SVG document, where createElement("canvas") is no HTML canvas.
      const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
      const context = canvas.getContext("2d")!;
      context.drawImage(image, 0, 0);
      return at.map(([x, y]) => {
        const [r, g, b] = context.getImageData(x, y, 1, 1).data;
        return [r!, g!, b!] as [number, number, number];
      });
    },
    { source: `data:image/png;base64,${bytes.toString("base64")}`, at: points.map(([x, y]) => [x, y]) },
  );
}

export function hexColour(hex: string): Rgb {
  return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)) as Rgb;
}

/** The four corner pixels of a width by height image, one pixel in. */
export function cornersOf(width: number, height: number): Array<[number, number]> {
  return [
    [1, 1],
    [width - 2, 1],
    [1, height - 2],
    [width - 2, height - 2],
  ];
}
