// The phase-2 trace in the studio against the real host and engine: the dock sends the run, the
// engine answers, and the dock, the banner and the oscilloscope show the cut-off.
import { existsSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { collectPageErrors, keepScreenshot, launchChromium } from "./support/browser";
import { hostBinary, startHost, stopHost, type RunningHost } from "./support/desktopHost";
import { loadTemplate, waitForCanvas } from "./support/studio";
import { oscilloscopeRowsWithColour, setInitialAngle, STO_MARKER_RGB, waitForText } from "./support/traces";

const PHASE2_TEMPLATE = "nonlinear-precision-servo-phase2";
const PHASE2_NODES = 17;

let host: RunningHost | undefined;
let dataDir = "";
let browser: Browser;
let context: BrowserContext;
let page: Page;
let errors: string[];

const text = (testId: string) => page.getByTestId(testId).textContent();

describe.runIf(existsSync(hostBinary))("phase-2 trace against the real engine", () => {
  beforeAll(async () => {
    dataDir = await mkdtemp(join(tmpdir(), "talvek-phase2-studio-e2e-"));
    host = await startHost(dataDir);
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    page = await context.newPage();
    errors = collectPageErrors(page);
    await page.goto(host.launchUrl);
    await waitForCanvas(page, 14, 60000);
  }, 90000);

  afterAll(async () => {
    await context?.close();
    await browser?.close();
    await stopHost(host);
    if (dataDir !== "") await rm(dataDir, { recursive: true, force: true });
  });

  it("runs the trace at an initial angle of −0.5 and shows safe torque off from the first frame", async () => {
    await loadTemplate(page, PHASE2_TEMPLATE, PHASE2_NODES);
    await expect(text("phase2-mode")).resolves.toBe("Trace not yet executed");
    await expect(text("phase2-sample-count")).resolves.toBe("Waiting for telemetry");

    await setInitialAngle(page, 50);
    const angle = page.getByTestId("phase2-initial-angle");
    await expect(angle.inputValue()).resolves.toBe("-0.5");
    await expect(page.getByTestId("phase2-fault-dock").textContent()).resolves.toContain(
      "Initial angle · -0.5 rad",
    );

    await page.getByTestId("phase2-run").click();
    await waitForText(page, "phase2-mode", "STO_REQUESTED · Hardware unverified");
    await waitForText(page, "phase2-sample-count", "11/11 samples · sampled_reference_euler_unchecked/1");
    await expect(text("studio-phase2-banner")).resolves.toBe(
      "STO REQUESTED · sampled torque zeroed · hardware unverified",
    );

    // The first frame already has torque cut off, so the marker stands at the first frame's x.
    const marker = await oscilloscopeRowsWithColour(page, 12, STO_MARKER_RGB);
    expect(marker.length).toBeGreaterThan(20);
    await expect(oscilloscopeRowsWithColour(page, 400, STO_MARKER_RGB)).resolves.toEqual([]);
    await keepScreenshot(page, "phase2-studio-engine-sto");

    // The inspector of a solution on this graph reports the same run.
    await page.getByTestId("studio-outline-node-Sn-SIMPLEX-RTA").click();
    await expect(text("phase2-inspector-trace")).resolves.toBe(
      "11 samples · sampled_reference_euler_unchecked/1 · trusted=false",
    );

    // A parameter change drops the result: the dock is idle again and the footer waits.
    await angle.focus();
    await page.keyboard.press("ArrowRight");
    await waitForText(page, "phase2-mode", "Trace not yet executed");
    await expect(text("phase2-sample-count")).resolves.toBe("Waiting for telemetry");
    await expect(text("phase2-inspector-trace")).resolves.toBe("Sampled trace not yet run");
    expect(errors).toEqual([]);
  }, 60000);
});
