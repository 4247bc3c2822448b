// Browser window mode against a plain static server: the same documents (frontend/dist),
// reloaded in headless Chromium with its cache off, host and `python3 -m http.server` taking
// turns in one run. Reports the median and 90th percentile time from reload to the load event.
// Run after building the host: node bench/browser_reload.mjs [rounds] [page path]
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtemp, rm, stat } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const FRONTEND = join(ROOT, "frontend");
const DIST = join(FRONTEND, "dist");
const STUDIO = join(ROOT, "build/bin/talvek-studio");
const CHROMIUM = process.env.TALVEK_CHROMIUM ?? "/usr/lib/chromium/chromium";
const ROUNDS = Number(process.argv[2] ?? 20);
const PAGE = process.argv[3] ?? "/desktop/";

const requireFromFrontend = createRequire(join(FRONTEND, "package.json"));
const playwright = await import(pathToFileURL(requireFromFrontend.resolve("playwright-core")).href);
const chromium = playwright.chromium ?? playwright.default.chromium;

async function exists(path) {
  return stat(path).then(() => true, () => false);
}

async function freePort() {
  const server = createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  return port;
}

/** Starts the host in browser window mode; resolves with its launch URL. */
async function startHost(dataDir) {
  const host = spawn(STUDIO, ["--browser"], {
    env: { ...process.env, QUORVELIN_DESKTOP_DATA_DIR: dataDir },
    stdio: ["ignore", "pipe", "inherit"],
  });
  let seen = "";
  const url = await new Promise((done, fail) => {
    host.stdout.on("data", (chunk) => {
      seen += chunk;
      const match = /browser window: (http:\/\/\S+)/.exec(seen);
      if (match) done(match[1]);
    });
    host.on("exit", () => fail(new Error(`host exited: ${seen}`)));
  });
  return { host, url };
}

async function startStatic() {
  const port = await freePort();
  const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", DIST], {
    stdio: "ignore",
  });
  for (let i = 0; i < 100; i += 1) {
    const ok = await fetch(`http://127.0.0.1:${port}/desktop/`).then((r) => r.ok, () => false);
    if (ok) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  return { server, url: `http://127.0.0.1:${port}${PAGE}` };
}

async function uncachedPage(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await page.goto(url, { waitUntil: "load" });
  // The launch URL redeems the key and lands on /desktop/; measure the page asked for.
  if (new URL(page.url()).pathname !== PAGE) await page.goto(new URL(PAGE, url).href, { waitUntil: "load" });
  return page;
}

/** Every document one load of `pageUrl` asks for, fetched the way a browser would: the page, then its scripts and styles in parallel. */
async function fetchDocuments(pageUrl, headers) {
  const page = await fetch(pageUrl, { headers });
  const html = await page.text();
  const links = [...html.matchAll(/(?:src|href)="(\/[^"]+)"/g)].map((m) => new URL(m[1], pageUrl).href);
  await Promise.all(links.map((link) => fetch(link, { headers }).then((r) => r.arrayBuffer())));
  return links.length + 1;
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms (${times.length} reloads)`;
}

if (!(await exists(STUDIO)) || !(await exists(join(DIST, "desktop/index.html")))) {
  console.log("build the frontend and the host first (make build)");
  process.exit(1);
}

const dataDir = await mkdtemp(join(tmpdir(), "talvek-reload-"));
const { host, url: hostUrl } = await startHost(dataDir);
const { server, url: staticUrl } = await startStatic();
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"],
});
try {
  const pages = { "browser window mode": await uncachedPage(browser, hostUrl), "python3 -m http.server": await uncachedPage(browser, staticUrl) };
  const times = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const [name, page] of Object.entries(pages)) {
      const started = performance.now();
      await page.reload({ waitUntil: "load" });
      times[name].push(performance.now() - started);
    }
  }
  console.log(`Reload of ${PAGE} to the load event in Chromium, cache off, same run:`);
  for (const [name, list] of Object.entries(times)) console.log(`  ${name.padEnd(24)} ${summary(list)}`);

  // The servers alone: the documents of one reload over HTTP, without the page's own work.
  const cookie = (await pages["browser window mode"].context().cookies()).map((c) => `${c.name}=${c.value}`).join("; ");
  const targets = {
    "browser window mode": [new URL(PAGE, hostUrl).href, { cookie }],
    "python3 -m http.server": [staticUrl, {}],
  };
  const fetched = Object.fromEntries(Object.keys(targets).map((name) => [name, []]));
  let count = 0;
  for (let round = 0; round < ROUNDS * 5; round += 1) {
    for (const [name, [url, headers]] of Object.entries(targets)) {
      const started = performance.now();
      count = await fetchDocuments(url, { ...headers, "accept-encoding": "gzip, deflate, br" });
      fetched[name].push(performance.now() - started);
    }
  }
  console.log(`The ${count} documents of one reload fetched over HTTP (Accept-Encoding: gzip, deflate, br):`);
  for (const [name, list] of Object.entries(fetched)) console.log(`  ${name.padEnd(24)} ${summary(list)}`);
} finally {
  await browser.close();
  server.kill();
  host.kill("SIGTERM");
  await once(host, "exit");
  await rm(dataDir, { recursive: true, force: true });
}
