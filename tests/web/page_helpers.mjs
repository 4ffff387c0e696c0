// What the tests of the editor's web page share: the headless editor's
// runs on drive folders, the canvas read back as colour numbers, keys
// pressed as a key script types them, the page's map list, downloads and
// dialogs, and Debian's Chromium with a profile of its own for each case.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

// The headless editor and the folder for its runs (useHeadless).
let editor = "";
let work = "";
export function useHeadless(editorPath, workFolder) {
  editor = editorPath;
  work = workFolder;
}

export const Seed = 4711;
export const Width = 640;
export const Height = 480;
export const MapsFolder = "zeb/zeb/eigene";
export const Palette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
// Key-script tokens and the keys Playwright presses for them.
export const KeyNames = {
  Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight",
  Enter: "Enter", Esc: "Escape", Space: "Space", Bksp: "Backspace",
};

let passed = 0;
export function check(condition, what) {
  if (!condition) {
    console.error(`FAIL: ${what}`);
    process.exit(1);
  }
  passed += 1;
}

// The keys of a key script, as Playwright names them.
export function keysOf(script) {
  const keys = [];
  for (let i = 0; i < script.length; i += 1) {
    if (script[i] !== "<") {
      keys.push(script[i]);
      continue;
    }
    const end = script.indexOf(">", i);
    const name = KeyNames[script.slice(i + 1, end)];
    if (!name) throw new Error(`no key for ${script.slice(i, end + 1)}`);
    keys.push(name);
    i = end;
  }
  return keys;
}

// The headless editor on a drive folder: its screen, exit code and maps.
let runs = 0;
export function headless(script, drive) {
  runs += 1;
  const keys = path.join(work, `keys${runs}.txt`);
  const dump = path.join(work, `screen${runs}.pgm`);
  fs.writeFileSync(keys, script);
  const run = spawnSync(editor, ["--headless", "--keys", keys, "--seed", String(Seed),
    "--drive-c", drive, "--dump-screen", dump], { encoding: "utf8" });
  const pgm = fs.readFileSync(dump);
  return { status: run.status, pixels: pgm.subarray(pgm.length - Width * Height) };
}

// The headless editor's run of these keys ended by Q, as leaving the
// page ends the page's: its autosave (and the one before it) on the drive.
export function quitHeadless(script, drive) {
  const quit = headless(`${script}<Esc>q<Enter>`, drive);
  check(quit.status === 0, `headless quit after ${script}: exit ${quit.status}`);
}

// A copy of a drive folder, for a headless run that starts from it.
let copies = 0;
export function driveCopy(drive) {
  copies += 1;
  const copy = path.join(work, `drive${copies}`);
  if (drive) fs.cpSync(drive, copy, { recursive: true });
  else fs.mkdirSync(copy);
  return copy;
}

export function mapFile(drive, name) {
  return fs.readFileSync(path.join(drive, MapsFolder, name));
}

// The map files of a drive in the load list's order: by name ignoring case.
export function mapFileNames(drive) {
  const order = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  return fs.readdirSync(path.join(drive, MapsFolder)).filter((n) => !n.startsWith("."))
    .sort((a, b) => order(a.toLowerCase(), b.toLowerCase()) || order(a, b));
}

// The canvas as colour numbers; 255 for a colour outside the palette.
export async function canvasColours(page) {
  const { width, height, data } = await page.evaluate((palette) => {
    const canvas = document.getElementById("screen");
    const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Uint8Array(canvas.width * canvas.height);
    for (let i = 0; i < colours.length; i += 1) {
      const rgb = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
      const n = palette.indexOf(rgb);
      colours[i] = rgba[4 * i + 3] === 255 && n >= 0 ? n : 255;
    }
    let binary = "";
    for (const c of colours) binary += String.fromCharCode(c);
    return { width: canvas.width, height: canvas.height, data: btoa(binary) };
  }, Palette);
  return { width, height, pixels: Buffer.from(data, "base64") };
}

export async function expectSameScreen(page, reference, what) {
  const canvas = await canvasColours(page);
  check(canvas.width === Width && canvas.height === Height,
    `${what}: canvas is ${canvas.width} x ${canvas.height}`);
  const wrong = [];
  for (let i = 0; i < Width * Height; i += 1)
    if (canvas.pixels[i] !== reference[i]) wrong.push(i);
  if (wrong.length > 0) {
    const name = what.replace(/\W+/g, "_");
    fs.writeFileSync(path.join(work, `${name}.page.pgm`),
      Buffer.concat([Buffer.from(`P5\n${Width} ${Height}\n255\n`), canvas.pixels]));
    const first = wrong.slice(0, 5).map((i) =>
      `(${i % Width}, ${Math.floor(i / Width)}): page ${canvas.pixels[i]}, headless ${reference[i]}`);
    check(false, `${what}: ${wrong.length} pixels differ, first ${first.join("; ")}`);
  }
  check(true, what);
}

export async function waitForEditor(page, state) {
  await page.waitForFunction((s) => document.body.dataset.editor === s, state, { timeout: 30000 });
}

export async function keyEventsTaken(page) {
  return Number(await page.evaluate(() => document.body.dataset.keyEvents || 0));
}

// Waits until the editor has taken this many key events and waits for the
// next key.
export async function waitForKeys(page, count) {
  await page.waitForFunction((n) => Number(document.body.dataset.keyEvents || 0) === n &&
    ["waiting", "ended"].includes(document.body.dataset.editor), count, { timeout: 30000 });
}

// Presses the keys of a key script on the canvas and waits until the editor
// has taken them all and waits for the next.
export async function type(page, script) {
  const before = await keyEventsTaken(page);
  const keys = keysOf(script);
  for (const key of keys) await page.keyboard.press(key);
  await waitForKeys(page, before + keys.length);
}

export async function mapNames(page) {
  // The maps folder's: the list's own options, not the history's group.
  return page.evaluate(() => [...document.querySelectorAll("#map-list > option")]
    .map((o) => o.text));
}

export async function download(page, name) {
  await page.selectOption("#map-list", { label: name });
  const [file] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
  check(file.suggestedFilename() === name, `download is named ${file.suggestedFilename()}`);
  return fs.readFileSync(await file.path());
}

// The page's maps as the headless editor's drive has them: the same names,
// each downloading byte for byte as the headless editor wrote it.
// The page's list follows a change of its maps once the drive is stored,
// which goes on after the key that made the change: so the list is waited for.
export async function expectSameMaps(page, drive, what) {
  const names = mapFileNames(drive);
  let listed = [];
  for (let attempt = 0; attempt < 100; attempt += 1) {
    listed = await mapNames(page);
    if (listed.join() === names.join()) break;
    await page.waitForTimeout(100);
  }
  check(listed.join() === names.join(), `${what}: the page's maps ${listed}, headless ${names}`);
  for (const name of names) {
    check(Buffer.compare(await download(page, name), mapFile(drive, name)) === 0,
      `${what}: ${name} byte for byte as the headless editor's`);
  }
}

export async function status(page) {
  return page.textContent("#status");
}

// A map of every field type in a pattern, in the map file format.
export function patternMap(step = 7) {
  const cells = [];
  for (let i = 0; i < 64 * 30; i += 1) cells.push(`${(i * step + Math.floor(i / 64)) % 15} `);
  return Buffer.from(cells.join(""));
}

// The editor's module of the page, for a look into its file system: the
// page creates it through createZebEditor, which this wraps as it is defined.
export function exposeModule() {
  let factory;
  Object.defineProperty(window, "createZebEditor", {
    configurable: true,
    get: () => factory && ((module) => {
      window.zebTestModule = module;
      return factory(module);
    }),
    set: (f) => { factory = f; },
  });
}

// The names in a folder of the page's file system.
export async function pageFolder(page, folder) {
  return page.evaluate((f) => window.zebTestModule.FS.readdir(f)
    .filter((n) => n !== "." && n !== "..").sort(), folder);
}

// The page hidden or shown again, as when its tab is left for another and
// back: headless Chromium shows every page, so the page is told so the way
// the browser tells it. Shown again, the page has the browser's own
// visibility back.
export async function setVisibility(page, state) {
  await page.evaluate((s) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => s });
    document.dispatchEvent(new Event("visibilitychange"));
    if (s === "visible") delete document.visibilityState;
  }, state);
}

// Counts the page's dialogs by type and answers them: "leave this page?"
// with yes, confirm questions with the answers queued.
export function watchDialogs(page) {
  const watch = { beforeunload: 0, confirm: 0, prompt: 0, other: 0, messages: [], answers: [],
    typed: [] };
  page.on("dialog", async (dialog) => {
    watch.messages.push(dialog.message());
    if (dialog.type() === "beforeunload") {
      watch.beforeunload += 1;
      await dialog.accept();
    } else if (dialog.type() === "confirm") {
      watch.confirm += 1;
      if (watch.answers.shift()) await dialog.accept();
      else await dialog.dismiss();
    } else if (dialog.type() === "prompt") {
      // Each prompt takes the next of `typed`; none left dismisses it.
      watch.prompt += 1;
      const typed = watch.typed.shift();
      if (typed === undefined) await dialog.dismiss();
      else await dialog.accept(typed);
    } else {
      watch.other += 1;
      await dialog.dismiss();
    }
  });
  return watch;
}

// Debian's Chromium headless, and the ways to open the page of URL in it.
export async function launchBrowser(url) {
  const browser = await chromium.launch({
    executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--no-first-run"],
  });
  const pageUrl = `${url}?seed=${Seed}`;
  const errors = [];

  // A browser profile of its own: its own drive in its own storage. Each of
  // `scripts` (a function and its argument) runs in its pages before the
  // page's own.
  async function newProfile(...scripts) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1100 },
      acceptDownloads: true });
    await context.addInitScript(exposeModule);
    for (const [script, arg] of scripts) await context.addInitScript(script, arg);
    return context;
  }

  // A page of the editor, started and waiting for its first key, or blocked
  // while another page's editor has the drive.
  async function openEditor(context, state = "waiting") {
    const page = await context.newPage();
    page.on("pageerror", (error) => errors.push(error.message));
    const dialogs = watchDialogs(page);
    await page.goto(pageUrl);
    await waitForEditor(page, state);
    return { page, dialogs };
  }

  async function reload(page) {
    await page.reload();
    await waitForEditor(page, "waiting");
  }

  // Closes the page as its tab is closed, asking first where the page asks.
  async function closeTab(page) {
    const closed = page.waitForEvent("close");
    await page.close({ runBeforeUnload: true });
    await closed;
  }

  return { browser, errors, newProfile, openEditor, reload, closeTab };
}

export function passedChecks() {
  return passed;
}
