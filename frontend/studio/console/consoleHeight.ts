// Bottom console height rules: pointer drag and arrow keys, always within 180..480 px.
export const CONSOLE_MIN_HEIGHT = 180;
export const CONSOLE_MAX_HEIGHT = 480;
export const CONSOLE_INITIAL_HEIGHT = 240;
export const CONSOLE_COLLAPSED_HEIGHT = 34;
export const CONSOLE_KEY_STEP = 20;

export function clampConsoleHeight(height: number): number {
  return Math.min(CONSOLE_MAX_HEIGHT, Math.max(CONSOLE_MIN_HEIGHT, height));
}

/** Dragging the separator up grows the console. */
export function consoleHeightAfterDrag(heightAtPress: number, pressY: number, currentY: number): number {
  return clampConsoleHeight(heightAtPress + (pressY - currentY));
}

export function consoleHeightAfterKey(height: number, key: string): number | null {
  if (key === "ArrowUp") return clampConsoleHeight(height + CONSOLE_KEY_STEP);
  if (key === "ArrowDown") return clampConsoleHeight(height - CONSOLE_KEY_STEP);
  return null;
}
