// The editor's web page in headless Chromium against the headless editor:
// the same keys and seed must give the same screen pixel for pixel, maps
// saved in the page must survive a reload and load byte-exact, and the
// download and upload buttons must move maps in and out unchanged.
//
//   node web_page_test.mjs URL EDITOR WORK
// URL: the served zeb-editor.html; EDITOR: the native zeb-editor; WORK: an
// empty folder for the headless runs. Exits 1 at the first failure.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const [url, editor, work] = process.argv.slice(2);
const Seed = 4711;
const Width = 640;
const Height = 480;
const TextHeight = 400;
const MapsFolder = "zeb/zeb/eigene";
const Palette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
// Key-script tokens and the keys Playwright presses for them.
const KeyNames = {
  Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight",
  Enter: "Enter", Esc: "Escape", Space: "Space", Bksp: "Backspace",
};
const ExitScriptEnded = 3;

let passed = 0;
function check(condition, what) {
  if (!condition) {
    console.error(`FAIL: ${what}`);
    process.exit(1);
  }
  passed += 1;
}

// The keys of a key script, as Playwright names them.
function keysOf(script) {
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
function headless(script, drive) {
  runs += 1;
  const keys = path.join(work, `keys${runs}.txt`);
  const dump = path.join(work, `screen${runs}.pgm`);
  fs.writeFileSync(keys, script);
  const run = spawnSync(editor, ["--headless", "--keys", keys, "--seed", String(Seed),
    "--drive-c", drive, "--dump-screen", dump], { encoding: "utf8" });
  const pgm = fs.readFileSync(dump);
  return { status: run.status, pixels: pgm.subarray(pgm.length - Width * Height) };
}

// A copy of a drive folder, for a headless run that starts from it.
let copies = 0;
function driveCopy(drive) {
  copies += 1;
  const copy = path.join(work, `drive${copies}`);
  if (drive) fs.cpSync(drive, copy, { recursive: true });
  else fs.mkdirSync(copy);
  return copy;
}

function mapFile(drive, name) {
  return fs.readFileSync(path.join(drive, MapsFolder, name));
}

// The canvas as colour numbers; 255 for a colour outside the palette.
async function canvasColours(page) {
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

async function expectSameScreen(page, reference, what) {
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

async function waitForEditor(page, state) {
  await page.waitForFunction((s) => document.body.dataset.editor === s, state, { timeout: 30000 });
}

// Presses the keys of a key script on the canvas and waits until the editor
// has taken them all and waits for the next.
async function type(page, script) {
  const before = Number(await page.evaluate(() => document.body.dataset.keyEvents || 0));
  const keys = keysOf(script);
  for (const key of keys) await page.keyboard.press(key);
  await page.waitForFunction((n) => Number(document.body.dataset.keyEvents || 0) === n &&
    ["waiting", "ended"].includes(document.body.dataset.editor), before + keys.length,
  { timeout: 30000 });
}

async function mapNames(page) {
  return page.evaluate(() => [...document.getElementById("map-list").options].map((o) => o.text));
}

async function download(page, name) {
  await page.selectOption("#map-list", { label: name });
  const [file] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
  check(file.suggestedFilename() === name, `download is named ${file.suggestedFilename()}`);
  return fs.readFileSync(await file.path());
}

async function status(page) {
  return page.textContent("#status");
}

// A map of every field type in a pattern, in the map file format.
function patternMap() {
  const cells = [];
  for (let i = 0; i < 64 * 30; i += 1) cells.push(`${(i * 7 + Math.floor(i / 64)) % 15} `);
  return Buffer.from(cells.join(""));
}

const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run"],
});
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 },
    acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  // Leaving a page whose editor runs asks first; the test leaves.
  page.on("dialog", (dialog) => dialog.accept());
  const pageUrl = `${url}?seed=${Seed}`;

  // A fresh page: its start screen, then pictures placed and a map saved.
  await page.goto(pageUrl);
  await waitForEditor(page, "waiting");
  const start = headless("", driveCopy(null));
  check(start.status === ExitScriptEnded, `headless start screen: exit ${start.status}`);
  await expectSameScreen(page, start.pixels, "start screen");

  const placing = "<Right><Right><Down>F3<Enter><Space><Right>F12<Enter><Space><Down><Left>" +
    "F13<Enter><Space><Right>F6<Enter><Space><Esc>sLev1<Enter>";
  const drive = driveCopy(null);
  await type(page, placing);
  await expectSameScreen(page, headless(placing, drive).pixels, "placed pictures and saved");
  check((await mapNames(page)).join() === "Lev1.map", `map list ${await mapNames(page)}`);
  const lev1 = mapFile(drive, "Lev1.map");
  check(Buffer.compare(await download(page, "Lev1.map"), lev1) === 0,
    "the page saved Lev1.map byte for byte as the headless editor");

  // Uploads: a map under a DOS name goes into the maps folder, another name
  // is refused.
  const pattern = patternMap();
  await page.setInputFiles("#upload-file", { name: "Up.map", mimeType: "application/octet-stream",
    buffer: pattern });
  await page.waitForFunction(() => document.getElementById("status").textContent.includes("Up.map"));
  fs.writeFileSync(path.join(drive, MapsFolder, "Up.map"), pattern);
  await page.setInputFiles("#upload-file", { name: "no?good.map", mimeType: "text/plain",
    buffer: pattern });
  await page.waitForFunction(() => document.getElementById("status").textContent.includes("no?good"));
  check((await status(page)).includes("no map name"), `refused upload: ${await status(page)}`);
  check((await mapNames(page)).join() === "Lev1.map,Up.map", `after uploads: ${await mapNames(page)}`);

  // A reload keeps the maps: L lists both, loads Lev1 and saves it again
  // unchanged, then loads the uploaded one.
  await page.reload();
  await waitForEditor(page, "waiting");
  const steps = [
    ["<Esc>l", "the load list after a reload"],
    ["<Enter>", "Lev1.map loaded after a reload"],
    ["<Esc>sLev2<Enter><Esc>l<Down><Down><Enter>", "the uploaded Up.map loaded"],
  ];
  let sofar = "";
  for (const [keys, what] of steps) {
    sofar += keys;
    await type(page, keys);
    await expectSameScreen(page, headless(sofar, driveCopy(drive)).pixels, what);
  }
  check(Buffer.compare(await download(page, "Lev2.map"), lev1) === 0,
    "Lev1.map loaded and saved again is byte for byte the same");

  // Q: the exit screen on the canvas in text mode, its name blinking.
  await page.locator("#screen").focus();
  await type(page, "<Esc>q");
  const phases = new Set();
  for (let sample = 0; sample < 16; sample += 1) {
    const text = await canvasColours(page);
    check(text.width === Width && text.height === TextHeight,
      `exit screen ${text.width} x ${text.height}`);
    const colours = new Set(text.pixels);
    check([...colours].every((c) => [0, 8, 9, 12, 14].includes(c)),
      `exit screen colours ${[...colours]}`);
    // "ZEB" stands in columns 42..44 of row 1: 8 x 16 pixel cells.
    let yellow = 0;
    for (let y = 16; y < 32; y += 1)
      for (let x = 42 * 8; x < 45 * 8; x += 1) if (text.pixels[y * Width + x] === 14) yellow += 1;
    phases.add(yellow > 0);
    await page.waitForTimeout(100);
  }
  check(phases.size === 2, "ZEB blinks on the exit screen");

  // A second page of the editor waits for the drive until the first has
  // ended, then starts with the maps the first one stored.
  const second = await context.newPage();
  await second.goto(pageUrl);
  await waitForEditor(second, "blocked");
  await page.locator("#screen").focus();
  await type(page, "<Enter>");
  await waitForEditor(page, "ended");
  check((await page.textContent("#ended")).includes("The editor has ended."), "the page says it ended");
  await waitForEditor(second, "waiting");
  check((await mapNames(second)).join() === "auto.map,Lev1.map,Lev2.map,Up.map",
    `the second page's maps: ${await mapNames(second)}`);
  await second.close();
  const quitDrive = driveCopy(drive);
  const quit = headless(`${sofar}<Esc>q<Enter>`, quitDrive);
  check(quit.status === 0, `headless quit: exit ${quit.status}`);
  check(Buffer.compare(await download(page, "auto.map"), mapFile(quitDrive, "auto.map")) === 0,
    "the autosave of Q downloads as the headless editor wrote it");

  // Start again: a new run with the same seed, which finds the autosave.
  await page.click("#restart");
  await waitForEditor(page, "waiting");
  await expectSameScreen(page, start.pixels, "the start screen after starting again");
  await type(page, "<Esc>a");
  await expectSameScreen(page, headless("<Esc>a", driveCopy(quitDrive)).pixels,
    "the autosave loaded after starting again");

  // Ctrl-Break ends the run with exit code 255.
  await page.keyboard.press("Control+Pause");
  await waitForEditor(page, "ended");
  check((await page.textContent("#ended")).includes("exit code 255"), "Ctrl-Break ends with 255");

  check(errors.length === 0, `page errors: ${errors.join("; ")}`);
} finally {
  await browser.close();
}
console.log(`web page: ${passed} passed, 0 failed`);
