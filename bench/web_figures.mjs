// The web page's figures in headless Chromium, beside the window's figures
// measured by web_figures.sh: the bytes a cold load transfers, the time
// from navigation start to the first frame that shows the editor's screen,
// and the time from a key press to the first frame that shows its change.
//
//   node web_figures.mjs BR_URL GZIP_URL SERVER_LOG NATIVE_JSON NATIVE_STARTS RUNS PRESSES
//     OUT_JSON
// BR_URL, GZIP_URL: zeb-editor.html served with brotli (and gzip) and with
// gzip alone; SERVER_LOG: the first server's log (web_server.mjs);
// NATIVE_JSON: the window's key times (window_key_time.py); NATIVE_STARTS:
// the window's times from process start to first frame, in seconds,
// comma-separated. Prints a Markdown table and writes every figure, with
// each run's, to OUT_JSON.
//
// All page times are the page's own clock, performance.now(), whose zero
// is the navigation's start. A watcher put in before the page's scripts
// (addInitScript) reads the canvas back in the animation frames after the
// page drew on it: the frame in whose callback the canvas first holds a
// picture (or first differs from the frame before) is the frame that
// presents it, and its time is taken in that callback, after the picture
// was put, so it is never early; the compositor's work on that frame comes
// after it. The page's own putImageData calls are timed too (the picture
// drawn, before the browser presents it), and the key's time is the
// keydown event's timeStamp, when the browser took the key.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import { chromium } from "playwright-core";

const [brUrl, gzipUrl, serverLog, nativeJson, nativeStarts, runsArg, pressesArg, outJson] =
  process.argv.slice(2);
const Runs = Number(runsArg);
const Presses = Number(pressesArg);
const Viewport = { width: 1400, height: 1100 };
const Seed = 1;
const WaitMs = 30000;
// The pause between key presses, drawn at random so that the presses fall
// at every phase of the browser's frames.
const PauseMs = [50, 100];

// Runs in the page before its scripts: records the canvas's frames, the
// page's pictures, its key events and the editor's states.
function watchPage() {
  const seen = { frames: [], changes: [], puts: [], keys: [], states: [], readbackMs: [] };
  window.zebFigures = seen;
  // The canvas is read back only in a frame after something was drawn on
  // it or its size changed, which keeps the watcher's own cost off the
  // frames in between.
  let drawn = false;
  const Context = CanvasRenderingContext2D.prototype;
  for (const name of ["putImageData", "fillRect", "clearRect", "drawImage"]) {
    const draw = Context[name];
    Context[name] = function drawAndNote(...args) {
      draw.apply(this, args);
      drawn = true;
      if (name === "putImageData") seen.puts.push(performance.now());
    };
  }
  window.addEventListener("keydown", (event) => seen.keys.push(event.timeStamp), true);
  new MutationObserver(() => {
    const state = document.body.dataset.editor;
    if (seen.states.at(-1)?.state !== state) seen.states.push({ state, t: performance.now() });
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-editor"] });
  let last = null;
  let size = "";
  function frame() {
    const t = performance.now();
    seen.frames.push(t);
    const canvas = document.getElementById("screen");
    const sized = canvas ? `${canvas.width}x${canvas.height}` : "";
    if (canvas && canvas.width > 0 && canvas.height > 0 && (drawn || sized !== size)) {
      drawn = false;
      size = sized;
      const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      const words = new Uint32Array(rgba.data.buffer);
      let hash = 2166136261;
      let coloured = 0;
      for (let i = 0; i < words.length; i += 1) {
        hash = Math.imul(hash ^ words[i], 16777619);
        coloured |= words[i] & 0xffffff;
      }
      if (hash !== last) seen.changes.push({ t, coloured: coloured !== 0 });
      last = hash;
      seen.readbackMs.push(performance.now() - t);
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function spread(values) {
  return { median: median(values), min: Math.min(...values), max: Math.max(...values),
    values };
}

function fileOf(url) {
  return new URL(url).pathname.split("/").pop();
}

function serverLines() {
  return fs.readFileSync(serverLog, "utf8").split("\n").filter((l) => l).map((l) => JSON.parse(l));
}

// A fresh profile (no cache, no service worker), its page and the page's
// network counts: encodedDataLength, the bytes received for each response,
// headers and compressed body.
async function coldPage(browser) {
  const context = await browser.newContext({ viewport: Viewport });
  await context.addInitScript(watchPage);
  const page = await context.newPage();
  const network = new Map();
  const cdp = await context.newCDPSession(page);
  cdp.on("Network.responseReceived", ({ requestId, response }) => {
    network.set(requestId, { file: fileOf(response.url), status: response.status,
      encoding: response.headers["content-encoding"] || response.headers["Content-Encoding"]
        || "identity" });
  });
  cdp.on("Network.loadingFinished", ({ requestId, encodedDataLength }) => {
    const response = network.get(requestId);
    if (response) response.bytes = encodedDataLength;
  });
  await cdp.send("Network.enable");
  return { context, page, network };
}

// Each file's bytes on the network, from the page's network counts and its
// Resource Timing (body as sent, and decoded).
async function transfers(page, network) {
  const timing = await page.evaluate(() => performance.getEntriesByType("navigation")
    .concat(performance.getEntriesByType("resource"))
    .map((e) => ({ name: e.name, transferSize: e.transferSize, encodedBodySize: e.encodedBodySize,
      decodedBodySize: e.decodedBodySize })));
  const files = {};
  for (const response of network.values()) {
    if (response.bytes === undefined) continue;
    files[response.file] = { ...response };
  }
  for (const entry of timing) {
    const file = files[fileOf(entry.name)];
    if (file) Object.assign(file, { body: entry.encodedBodySize, decoded: entry.decodedBodySize });
  }
  const total = Object.values(files).reduce((sum, f) => sum + f.bytes, 0);
  const bodies = Object.values(files).reduce((sum, f) => sum + (f.body ?? 0), 0);
  return { files, total, bodies };
}

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.zebFigures.changes.some((c) => c.coloured)
    && document.body.dataset.editor === "waiting", null, { timeout: WaitMs });
  return page.evaluate(() => {
    const seen = window.zebFigures;
    return {
      frame: seen.changes.find((c) => c.coloured).t,
      drawn: seen.puts[0],
      waiting: seen.states.find((s) => s.state === "waiting").t,
    };
  });
}

// A screen pixel on the right edge of cell (1, 0): white while the cursor
// frame is on that cell, black while it is on cell (0, 0).
const CursorEdge = { x: 20, y: 5 };

// One key press: from its keydown to the last picture its passes put on the
// canvas, and to the first frame that differs from the one before. Right
// moves the cursor from cell (0, 0) to (1, 0) and Left back, in the same
// press: the arrow's first code makes a pass that moves nothing, its
// second follows at once and moves the cursor.
async function timeKey(page, key) {
  const before = await page.evaluate(() => ({ keys: window.zebFigures.keys.length,
    changes: window.zebFigures.changes.length }));
  await page.keyboard.press(key);
  await page.waitForFunction((b) => window.zebFigures.keys.length > b.keys
    && window.zebFigures.changes.length > b.changes && document.body.dataset.editor === "waiting",
  before, { timeout: WaitMs });
  const timed = await page.evaluate((b) => {
    const seen = window.zebFigures;
    const down = seen.keys[b.keys];
    const frame = seen.changes[b.changes].t;
    const drawn = seen.puts.filter((t) => t >= down && t <= frame).at(-1);
    const edge = document.getElementById("screen").getContext("2d")
      .getImageData(b.edge.x, b.edge.y, 1, 1).data;
    return { frame: frame - down, drawn: drawn - down, cursorOnCell1: edge[0] === 255 };
  }, { ...before, edge: CursorEdge });
  if (timed.cursorOnCell1 !== (key === "ArrowRight")) {
    throw new Error(`the cursor is not where ${key} puts it`);
  }
  return { frame: timed.frame, drawn: timed.drawn };
}

// The animation frames' interval over the key presses, the resolution of
// the frame figures, and what the watcher's readback of the canvas costs
// a frame (medians, milliseconds).
async function frameCosts(page) {
  return page.evaluate(() => {
    const middle = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const frames = window.zebFigures.frames.slice(-200);
    return { interval: middle(frames.slice(1).map((t, i) => t - frames[i])),
      readback: middle(window.zebFigures.readbackMs) };
  });
}

// A cold load of the page and its key presses.
async function measuredRun(browser) {
  const logged = serverLines().length;
  const { context, page, network } = await coldPage(browser);
  await page.goto(`${brUrl}?seed=${Seed}`);
  const first = await waitForFirstFrame(page);
  // The service worker keeps the page's files once it is installed: its
  // script and its fetch of the files (each asked for anew, "no-cache") are
  // traffic of the first visit too, which only the server sees.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  const load = await transfers(page, network);
  const worker = serverLines().slice(logged)
    .filter((l) => l.dest === "serviceworker" || l.cache === "no-cache");
  load.worker = { requests: worker.length, body: worker.reduce((s, l) => s + l.bytes, 0) };
  await page.focus("#screen");
  const keys = [];
  for (let i = 0; i < Presses; i += 1) {
    keys.push(await timeKey(page, i % 2 === 0 ? "ArrowRight" : "ArrowLeft"));
    await page.waitForTimeout(PauseMs[0] + Math.random() * (PauseMs[1] - PauseMs[0]));
  }
  const costs = await frameCosts(page);
  // Warm: the page again with its files kept by the service worker; then
  // with no network at all.
  await page.reload();
  const warm = await waitForFirstFrame(page);
  await context.setOffline(true);
  await page.reload();
  const offline = await waitForFirstFrame(page);
  await context.close();
  return { first, load, keys, costs, warm, offline };
}

// The floor: a cold load of a page that only draws one picture
// (one_picture.html, served beside the page).
async function onePicture(browser) {
  const { context, page } = await coldPage(browser);
  await page.goto(new URL("one_picture.html", brUrl).href);
  const first = await waitForFirstFrame(page);
  await context.close();
  return first.frame;
}

async function gzipLoad(browser) {
  const { context, page, network } = await coldPage(browser);
  await page.goto(`${gzipUrl}?seed=${Seed}`);
  await waitForFirstFrame(page);
  const load = await transfers(page, network);
  await context.close();
  return load;
}

function cpuModel() {
  const line = fs.readFileSync("/proc/cpuinfo", "utf8").split("\n")
    .find((l) => l.startsWith("model name"));
  return line ? line.split(":")[1].trim() : os.cpus()[0].model;
}

const ms = (v) => v.toFixed(1);
const range = (s) => `${ms(s.median)} ms (${ms(s.min)} to ${ms(s.max)})`;
const ratio = (s) => `${s.median.toFixed(2)} (${s.min.toFixed(2)} to ${s.max.toFixed(2)})`;
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

function markdown(figures) {
  const { web, native, machine } = figures;
  const br = web.transfer.brotli;
  const gz = web.transfer.gzip;
  const rows = [
    ["bytes for a cold load (brotli; gzip)", `${kib(br.total)}; ${kib(gz.total)}`, ""],
    ["start to first frame (navigation; process)", range(web.first.frame), range(native.first)],
    ["navigation start to first picture drawn (putImageData)", range(web.first.drawn), ""],
    ["start to the first wait for a key (the drive read; cold; warm)",
      `${range(web.first.waiting)}; ${range(web.warmWaiting)}`, ""],
    ["key press to changed frame", range(web.keys.frame), range(native.key)],
    ["warm start to first frame (files kept; no network)",
      `${range(web.warm)}; ${range(web.offline)}`, ""],
    ["a page that only draws one picture, cold", range(web.onePicture), ""],
    ["warm / cold; no network / cold (each run's; asked: at most 0.4)",
      `${ratio(web.ratios.warmOverCold)}; ${ratio(web.ratios.offlineOverCold)}`, ""],
    ["cold / one-picture page (each run's; asked: at most 2.5)",
      ratio(web.ratios.coldOverOnePicture), ""],
    ["key to changed frame / frame interval", ratio(web.ratios.keyOverFrameInterval), ""],
    ["key press to picture drawn (putImageData)", range(web.keys.drawn), ""],
    ["resolution", `frames every ${ms(web.frameInterval)} ms`,
      `${native.pollMs.toFixed(2)} ms a look`],
    ["cost of looking", `${web.readbackMs.toFixed(2)} ms a canvas readback, in frames after a`
      + " drawing", ""],
  ];
  const lines = [
    `${machine.cpu}, ${machine.cores} cores; ${machine.chromium} headless;`
      + ` medians of ${web.runs} cold loads and of ${web.keys.frame.values.length} key presses`
      + ` in the page, ${native.key.values.length} in the window (lowest to highest in brackets);`
      + ` load average ${machine.load.before} before, ${machine.load.after} after.`,
    "",
    "| figure | web page (Chromium) | window (Xvfb) |",
    "|---|---|---|",
    ...rows.map((row) => `| ${row.join(" | ")} |`),
    "",
    "| file | size | brotli | gzip |",
    "|---|---|---|---|",
  ];
  for (const file of Object.keys(br.files)) {
    lines.push(`| ${file} | ${br.files[file].decoded ?? ""} | ${br.files[file].bytes} |`
      + ` ${gz.files[file]?.bytes ?? ""} |`);
  }
  lines.push(`| total | | ${br.total} | ${gz.total} |`);
  lines.push("", `Bytes as the network counted them, headers and compressed body; of the`
    + ` total, ${br.bodies} (brotli) and ${gz.bodies} (gzip) are bodies. The service worker,`
    + ` its script and its fetch of the page's files, adds ${br.worker.requests} requests and`
    + ` ${kib(br.worker.body)} of bodies (brotli) on the first visit.`);
  return lines.join("\n");
}

// The machine's load (the 1-minute average) as the figures begin and end:
// other work on a shared machine moves them.
const loadBefore = os.loadavg()[0].toFixed(1);
const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run"],
});
try {
  const runs = [];
  const floors = [];
  for (let i = 0; i < Runs; i += 1) {
    runs.push(await measuredRun(browser));
    floors.push(await onePicture(browser));
  }
  const gzip = await gzipLoad(browser);
  const native = JSON.parse(fs.readFileSync(nativeJson, "utf8"));
  const figures = {
    machine: { cpu: cpuModel(), cores: os.cpus().length,
      chromium: `Chromium ${browser.version()}`,
      load: { before: loadBefore, after: os.loadavg()[0].toFixed(1) } },
    web: {
      runs: Runs,
      transfer: { brotli: runs[0].load, gzip },
      first: { frame: spread(runs.map((r) => r.first.frame)),
        drawn: spread(runs.map((r) => r.first.drawn)),
        waiting: spread(runs.map((r) => r.first.waiting)) },
      keys: { frame: spread(runs.flatMap((r) => r.keys.map((k) => k.frame))),
        drawn: spread(runs.flatMap((r) => r.keys.map((k) => k.drawn))) },
      warm: spread(runs.map((r) => r.warm.frame)),
      warmWaiting: spread(runs.map((r) => r.warm.waiting)),
      offline: spread(runs.map((r) => r.offline.frame)),
      onePicture: spread(floors),
      // Each run's figure over the same run's cold start (or floor), so
      // that the machine's speed divides out.
      ratios: {
        warmOverCold: spread(runs.map((r) => r.warm.frame / r.first.frame)),
        offlineOverCold: spread(runs.map((r) => r.offline.frame / r.first.frame)),
        coldOverOnePicture: spread(runs.map((r, i) => r.first.frame / floors[i])),
        keyOverFrameInterval: spread(runs.map((r) => median(r.keys.map((k) => k.frame))
          / r.costs.interval)),
      },
      frameInterval: median(runs.map((r) => r.costs.interval)),
      readbackMs: median(runs.map((r) => r.costs.readback)),
      coldLoadTotals: runs.map((r) => r.load.total),
    },
    native: { window: native.window, scale: native.scale,
      first: spread(nativeStarts.split(",").map((s) => Number(s) * 1e3)),
      key: spread(native.key_ms), pollMs: native.poll_ms },
  };
  fs.writeFileSync(outJson, `${JSON.stringify(figures, null, 2)}\n`);
  console.log(markdown(figures));
} finally {
  await browser.close();
}
