// Reading the phase-2 trace views the way a user sees them: texts and the oscilloscope's pixels.
import type { Page } from "playwright-core";

export const STO_MARKER_RGB: [number, number, number] = [0xef, 0x44, 0x44];

export async function waitForText(
  page: Page,
  testId: string,
  wanted: string,
  timeout = 20000,
): Promise<void> {
  await page.waitForFunction(
    ({ testId, wanted }) => document.querySelector(`[data-testid="${testId}"]`)?.textContent === wanted,
    { testId, wanted },
    { timeout },
  );
}

/** Rows of column `x` of the oscilloscope's picture whose pixel is exactly `rgb`. */
export function oscilloscopeRowsWithColour(
  page: Page,
  x: number,
  rgb: [number, number, number],
): Promise<number[]> {
  return page.getByTestId("phase2-wave-canvas").evaluate(
    (element, { x, rgb }) => {
      const canvas = element as HTMLCanvasElement;
      const column = canvas.getContext("2d")?.getImageData(x, 0, 1, canvas.height).data ?? [];
      const rows: number[] = [];
      for (let y = 0; y * 4 < column.length; y++)
        if (column[y * 4] === rgb[0] && column[y * 4 + 1] === rgb[1] && column[y * 4 + 2] === rgb[2])
          rows.push(y);
      return rows;
    },
    { x, rgb },
  );
}

/** Sets the dock's initial angle with the keyboard: the slider's lower end, then steps of 0.01. */
export async function setInitialAngle(page: Page, stepsAboveMinimum: number): Promise<void> {
  await page.getByTestId("phase2-initial-angle").focus();
  await page.keyboard.press("Home");
  for (let i = 0; i < stepsAboveMinimum; i++) await page.keyboard.press("ArrowRight");
}
