// Drive C as the player's own folder in headless Chromium (the File System
// Access API): maps saved into the folder byte for byte as the headless
// editor writes them, the load list from the folder (a file the emulator
// adds while the page is open shows), a file the emulator changes not
// overwritten by the page's older copy, a save the folder does not take
// leaving the old file whole and saying so as a failed save does, the
// folder asked for again after a reload, the close's autosave reaching the
// folder (on the next visit when the folder took nothing as the page went),
// uploads and downloads on the folder, the way back to the browser's
// storage, and the page without the API. The picker cannot be answered
// headless: a folder of the origin's private file system stands in for the
// player's, and the permission is the stand-in's.
//
//   node drive_folder_test.mjs URL EDITOR WORK
// URL: the served zeb-editor.html; EDITOR: the native zeb-editor; WORK: an
// empty folder for the headless runs. Exits 1 at the first failure.
import fs from "node:fs";
import path from "node:path";
import {
  canvasColours, check, download, driveCopy, expectSameScreen, headless, launchBrowser, mapNames,
  passedChecks, patternMap, quitHeadless, setVisibility, status, type, useHeadless, waitForEditor,
  Width,
} from "./page_helpers.mjs";

const [url, editor, work] = process.argv.slice(2);
// The player's folder and its maps folder, in upper case as DOS left them.
const FolderName = "DOSGAMES";
const FolderMaps = ["ZEB", "ZEB", "EIGENE"];
// The rows of the prompt line, where a failed save says so, in screen pixels.
const PromptRows = [320, 340];

// Stands in for the picker and the folder's permission, in every page of
// the profile: the picker answers with the folder FolderName of the
// origin's private file system; a page that picked it has the permission,
// a page opened later has it once the page has asked (the player's click).
// `api` false: a browser without the API.
function standIns({ api, folder }) {
  if (!api) {
    delete Window.prototype.showDirectoryPicker;
    delete window.showDirectoryPicker;
    return;
  }
  let granted = false;
  window.zebPermissionRequests = 0;
  window.showDirectoryPicker = async (options) => {
    window.zebPickerMode = options && options.mode;
    granted = true;
    return (await navigator.storage.getDirectory()).getDirectoryHandle(folder, { create: true });
  };
  FileSystemHandle.prototype.queryPermission = async () => (granted ? "granted" : "prompt");
  FileSystemHandle.prototype.requestPermission = async () => {
    window.zebPermissionRequests += 1;
    granted = true;
    return "granted";
  };
  window.zebCreateWritable = FileSystemFileHandle.prototype.createWritable;
}

// The folder's files: base64 of each file's bytes by name (null for a
// folder), in the maps folder or at the top. A file the page moves or
// removes between the listing and its reading (a write under way) is left
// out: the callers that wait for a state look again.
async function folderFiles(page, parts = FolderMaps) {
  return page.evaluate(async ([folder, names]) => {
    let dir = await (await navigator.storage.getDirectory()).getDirectoryHandle(folder);
    for (const name of names) dir = await dir.getDirectoryHandle(name);
    const files = {};
    for await (const [name, entry] of dir.entries()) {
      if (entry.kind !== "file") {
        files[name] = null;
        continue;
      }
      let file;
      try {
        file = await entry.getFile();
      } catch (error) {
        if (error.name === "NotFoundError") continue;
        throw error;
      }
      let binary = "";
      for (const byte of new Uint8Array(await file.arrayBuffer()))
        binary += String.fromCharCode(byte);
      files[name] = btoa(binary);
    }
    return files;
  }, [FolderName, parts]);
}

// Writes a file into the maps folder of the player's folder, as the
// emulator would, made where missing.
async function emulatorWrites(page, name, bytes) {
  await page.evaluate(async ([folder, names, file, base64]) => {
    let dir = await (await navigator.storage.getDirectory())
      .getDirectoryHandle(folder, { create: true });
    for (const part of names) dir = await dir.getDirectoryHandle(part, { create: true });
    const handle = await dir.getFileHandle(file, { create: true });
    const writable = await window.zebCreateWritable.call(handle);
    await writable.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
    await writable.close();
  }, [FolderName, FolderMaps, name, bytes.toString("base64")]);
}

// From now on the folder takes no file (true), or takes them again.
async function folderRefuses(page, refuses) {
  await page.evaluate((r) => {
    FileSystemFileHandle.prototype.createWritable = r
      ? async () => {
        throw new DOMException("the folder is write-protected", "NoModificationAllowedError");
      }
      : window.zebCreateWritable;
  }, refuses);
}

const driveLine = (page) => page.textContent("#drive-name");

async function expectDrive(page, drive, line, what) {
  await page.waitForFunction((d) => document.body.dataset.drive === d, drive, { timeout: 30000 });
  const said = await driveLine(page);
  check(said.startsWith(line), `${what}: the page says ${said}`);
}

// A headless drive with the player's maps folder as the folder has it.
function headlessDrive(files) {
  const drive = driveCopy(null);
  const maps = path.join(drive, ...FolderMaps);
  fs.mkdirSync(maps, { recursive: true });
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(maps, name), bytes);
  return drive;
}

function headlessMaps(drive) {
  const maps = path.join(drive, ...FolderMaps);
  const files = {};
  for (const name of fs.readdirSync(maps)) files[name] = fs.readFileSync(path.join(maps, name))
    .toString("base64");
  return files;
}

// The map names of a headless drive in the load list's order.
function loadListOf(drive) {
  const order = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  return Object.keys(headlessMaps(drive))
    .sort((a, b) => order(a.toLowerCase(), b.toLowerCase()) || order(a, b));
}

// The prompt line of the canvas as the headless editor's screen has it.
async function expectSamePromptLine(page, reference, what) {
  const canvas = await canvasColours(page);
  const [top, bottom] = PromptRows;
  let wrong = 0;
  for (let i = top * Width; i < bottom * Width; i += 1)
    if (canvas.pixels[i] !== reference[i]) wrong += 1;
  check(wrong === 0, `${what}: ${wrong} pixels of the prompt line differ`);
}

const sorted = (files) => JSON.stringify(Object.fromEntries(Object.entries(files).sort()));

// The folder holds exactly the maps of the headless drive, byte for byte;
// waited for, since a page that is left writes on after its call.
async function expectFolderAsHeadless(page, drive, what) {
  const want = sorted(headlessMaps(drive));
  let got = "";
  for (let attempt = 0; attempt < 100 && got !== want; attempt += 1) {
    if (attempt > 0) await page.waitForTimeout(100);
    got = sorted(await folderFiles(page));
  }
  check(got === want, `${what}: the folder holds ${Object.keys(JSON.parse(got))}, `
    + `headless ${Object.keys(JSON.parse(want))}, or other bytes`);
}

async function openFolder(page) {
  await page.click("#folder-open");
  await page.waitForFunction(() => document.body.dataset.drive === "folder", null,
    { timeout: 30000 });
  await page.locator("#screen").focus();
}

useHeadless(editor, work);
const { browser, errors, newProfile, openEditor, reload, closeTab } = await launchBrowser(url);

// A Chromium without the API's writing or the origin's private file system
// cannot stand in for the player's folder: an honest skip.
{
  const context = await newProfile();
  const { page } = await openEditor(context);
  const missing = await page.evaluate(() => [
    typeof navigator.storage.getDirectory !== "function" && "navigator.storage.getDirectory",
    ...["createWritable", "move"].map((method) => (typeof FileSystemFileHandle === "undefined"
      || typeof FileSystemFileHandle.prototype[method] !== "function")
      && `FileSystemFileHandle.${method}`),
  ].filter((m) => m));
  await context.close();
  if (missing.length > 0) {
    await browser.close();
    console.error(`SKIP: this Chromium has no ${missing.join(", ")}`);
    process.exit(77);
  }
}
const withFolder = [standIns, { api: true, folder: FolderName }];
const level1 = patternMap(7);
const emulatorLevel1 = patternMap(11);

try {
  // The folder chosen: maps folder found in upper case, the load list from
  // it, saves into it under the names the drive gives them, a file the
  // emulator adds or changes while the page is open taken, uploads and
  // downloads on it.
  {
    const context = await newProfile(withFolder);
    const { page } = await openEditor(context);
    await emulatorWrites(page, "LEVEL1.MAP", level1);
    await expectDrive(page, "browser", "Drive C: this browser's storage", "before a folder");
    check(await page.isVisible("#folder-open") && !await page.isVisible("#folder-leave"),
      "the page offers a drive folder");
    await openFolder(page);
    check(await page.evaluate(() => window.zebPickerMode) === "readwrite",
      "the folder is asked for to read and write");
    await expectDrive(page, "folder", `Drive C: the folder ${FolderName}`, "a folder chosen");
    check((await mapNames(page)).join() === "LEVEL1.MAP",
      `the folder's maps: ${await mapNames(page)}`);
    check(sorted(await folderFiles(page, [])) === sorted({ ZEB: null }),
      "the maps folder is found ignoring case, none made beside it");

    const drive = headlessDrive({ "LEVEL1.MAP": level1 });
    const keys = "<Esc>l<Enter><Right>F6<Enter><Space><Esc>sLev2<Enter><Down>F3<Enter><Space>"
      + "<Esc>slevel1<Enter>";
    await type(page, keys);
    await expectSameScreen(page, headless(keys, driveCopy(drive)).pixels,
      "a map loaded and saved twice");
    await type(page, "<Esc>q<Enter>");
    await waitForEditor(page, "ended");
    quitHeadless(keys, drive);
    await expectFolderAsHeadless(page, drive, "saved into the folder, and Q's autosave");

    // The emulator adds a map and changes another while the page is open;
    // the editor started again loads the changed one and saves it.
    await page.click("#restart");
    await waitForEditor(page, "waiting");
    await expectDrive(page, "folder", `Drive C: the folder ${FolderName}`, "started again");
    await emulatorWrites(page, "NEW.MAP", patternMap(3));
    await emulatorWrites(page, "LEVEL1.MAP", emulatorLevel1);
    fs.writeFileSync(path.join(drive, ...FolderMaps, "NEW.MAP"), patternMap(3));
    fs.writeFileSync(path.join(drive, ...FolderMaps, "LEVEL1.MAP"), emulatorLevel1);
    const list = loadListOf(drive);
    const load = `<Esc>l${"<Down>".repeat(list.indexOf("LEVEL1.MAP"))}`;
    await page.locator("#screen").focus();
    for (const [step, what] of [[load, "the load list with the emulator's map"],
      ["<Enter>", "the emulator's changed map loaded"]]) {
      await type(page, step);
      await expectSameScreen(page, headless(load + (step === load ? "" : step),
        driveCopy(drive)).pixels, what);
    }
    headless(`${load}<Enter><Esc>sLev3<Enter>`, drive);
    await type(page, "<Esc>sLev3<Enter>");
    await expectFolderAsHeadless(page, drive, "the emulator's maps kept, the loaded one saved");
    check((await mapNames(page)).join() === loadListOf(drive).join(),
      `the page's map list follows the folder: ${await mapNames(page)}`);
    check(Buffer.compare(await download(page, "NEW.MAP"), patternMap(3)) === 0,
      "the emulator's map downloads from the folder byte for byte");

    await page.setInputFiles("#upload-file", { name: "Up.map", mimeType: "text/plain",
      buffer: patternMap(5) });
    await page.waitForFunction(() => document.getElementById("status").textContent
      .includes("Up.map is in the maps folder"));
    fs.writeFileSync(path.join(drive, ...FolderMaps, "Up.map"), patternMap(5));
    await page.locator("#screen").focus();
    await type(page, "<Left>");
    await expectFolderAsHeadless(page, drive, "an upload goes into the folder");

    // A save that the folder does not take, over a map and under a new
    // name: the old file whole, no new one, the editor's failed save on
    // the prompt line (the headless editor's save fails on a folder of
    // that name), and the page says why.
    await folderRefuses(page, true);
    const before = sorted(await folderFiles(page));
    for (const name of ["LEVEL1", "Fail"]) {
      const failing = `<Esc>s${name}<Enter>`;
      await type(page, failing);
      const failed = driveCopy(null);
      fs.mkdirSync(path.join(failed, "zeb", "zeb", "eigene", `${name}.map`), { recursive: true });
      await expectSamePromptLine(page, headless(failing, failed).pixels,
        `a save of ${name} refused`);
      check(sorted(await folderFiles(page)) === before, `the folder after ${name} was refused`);
      const said = await status(page);
      check(said.includes(`could not be written to the folder ${FolderName}`)
        && said.includes("write-protected") && said.includes("cannot save"),
      `a refused save of ${name} says: ${said}`);
    }
    await folderRefuses(page, false);
    await type(page, "<Esc>sFail<Enter>");
    check(Object.keys(await folderFiles(page)).includes("Fail.map"),
      "the folder takes the save again once it can");

    // A write under way shows on the page; the folder sees the map only whole.
    await page.evaluate(() => {
      window.zebHold = new Promise((resolve) => { window.zebRelease = resolve; });
      FileSystemFileHandle.prototype.createWritable = async function slowly(...args) {
        await window.zebHold;
        return window.zebCreateWritable.apply(this, args);
      };
    });
    for (const key of ["Escape", "s", "s", "l", "o", "w", "Enter"]) await page.keyboard.press(key);
    await page.waitForFunction((folder) => document.getElementById("drive-name").textContent
      === `Drive C: the folder ${folder} (writing slow.map)`
      && document.body.dataset.folderWriting === "1", FolderName, { timeout: 30000 });
    check(!Object.keys(await folderFiles(page)).includes("slow.map"),
      "the folder has no part of a map under way");
    await page.evaluate(() => window.zebRelease());
    await page.waitForFunction(() => document.body.dataset.editor === "waiting"
      && document.body.dataset.folderWriting === "");
    check(await driveLine(page) === `Drive C: the folder ${FolderName}`,
      `the write done: ${await driveLine(page)}`);
    await folderRefuses(page, false);
    check(Object.keys(await folderFiles(page)).includes("slow.map"),
      "the map under way is in the folder once written");

    // Back to the browser's storage: its own maps, and the next visit asks
    // for no folder.
    await page.click("#folder-leave");
    await expectDrive(page, "browser", "Drive C: this browser's storage", "back to the browser");
    check((await mapNames(page)).join() === "", `the browser's maps: ${await mapNames(page)}`);
    await page.locator("#screen").focus();
    await type(page, "<Esc>sBrow<Enter>");
    check(!Object.keys(await folderFiles(page)).includes("Brow.map"),
      "a save goes to the browser's storage again");
    await reload(page);
    await expectDrive(page, "browser", "Drive C: this browser's storage", "a reload after leaving");
    check(!await page.isVisible("#folder-again"), "a folder left is not offered again");
    check((await mapNames(page)).join() === "auto.map,Brow.map",
      `the browser's maps after a reload: ${await mapNames(page)}`);
    await context.close();
  }

  // A reload asks for the folder again; leaving the page writes the autosave
  // into the folder, and when the folder takes nothing as the page goes,
  // the next visit writes it once the folder may be used.
  {
    const context = await newProfile(withFolder);
    let { page } = await openEditor(context);
    await emulatorWrites(page, "LEVEL1.MAP", level1);
    await openFolder(page);
    const drive = headlessDrive({ "LEVEL1.MAP": level1 });
    const cases = [
      ["a reload", "<Right>F5<Enter><Space>", false, (p) => p.reload()],
      ["a closed tab", "<Down>F7<Enter><Space>", false, (p) => closeTab(p)],
      ["a closed tab the folder takes nothing from", "<Esc>l<Enter><Left>F4<Enter><Space>",
        true, (p) => p.close()],
    ];
    let loaded = "";  // what the page did after it opened, before the case's keys
    for (const [what, keys, refuses, leave] of cases) {
      await type(page, keys);
      if (refuses) await folderRefuses(page, true);
      await leave(page);
      quitHeadless(loaded + keys, drive);
      if (page.isClosed()) ({ page } = await openEditor(context));
      else await waitForEditor(page, "waiting");
      await expectDrive(page, "browser", "Drive C: this browser's storage; the folder "
        + `${FolderName} waits for your permission`, `after ${what}`);
      check(await page.textContent("#folder-again") === `Use drive folder ${FolderName} again`,
        `after ${what}, the page offers the folder again`);
      await page.click("#folder-again");
      await expectDrive(page, "folder", `Drive C: the folder ${FolderName}`,
        `after ${what}, the folder again`);
      check(await page.evaluate(() => window.zebPermissionRequests) === 1,
        `after ${what}, the permission asked once`);
      await expectFolderAsHeadless(page, drive, `the autosave of ${what}`);
      if (refuses) {
        const said = await status(page);
        check(said.includes("written now") && said.includes("auto.map"),
          `the autosave written on the next visit is told: ${said}`);
      }
      await page.locator("#screen").focus();
      await type(page, "<Esc>a");
      await expectSameScreen(page, headless("<Esc>a", driveCopy(drive)).pixels,
        `A after ${what}`);
      loaded = "<Esc>a";
    }

    // Hidden, the page writes the autosave into the folder; shown again, it
    // puts the folder back as it was, and the editor goes on.
    const shown = driveCopy(drive);
    const hiddenDrive = driveCopy(drive);
    const work1 = "<Up>F12<Enter><Space>";
    await type(page, work1);
    await setVisibility(page, "hidden");
    quitHeadless(loaded + work1, hiddenDrive);
    await expectFolderAsHeadless(page, hiddenDrive, "hidden");
    await setVisibility(page, "visible");
    await type(page, "<Right>");
    await expectFolderAsHeadless(page, shown, "shown again");
    await expectSameScreen(page, headless(`${loaded}${work1}<Right>`, driveCopy(shown)).pixels,
      "shown again, the editor goes on");

    // Q with an autosave the folder does not take: the editor ends with
    // exit code 1, as on the desktop, and the folder is as it was.
    const kept = sorted(await folderFiles(page));
    await folderRefuses(page, true);
    await type(page, "<Right>F2<Enter><Space><Esc>q<Enter>");
    await waitForEditor(page, "ended");
    check((await page.textContent("#ended")).includes("exit code 1"),
      `Q with a refused autosave: ${await page.textContent("#ended")}`);
    check(sorted(await folderFiles(page)) === kept, "the folder after a refused autosave");

    // What a close left to write does not replace a file the emulator
    // changed before the next visit; the rest of it is written.
    await folderRefuses(page, false);
    await page.click("#restart");
    await waitForEditor(page, "waiting");
    await page.locator("#screen").focus();
    await type(page, "<Down>F1<Enter><Space>");
    await folderRefuses(page, true);
    await page.close();
    quitHeadless("<Down>F1<Enter><Space>", drive);
    ({ page } = await openEditor(context));
    const emulatorAuto = patternMap(2);
    await emulatorWrites(page, "auto.map", emulatorAuto);
    fs.writeFileSync(path.join(drive, ...FolderMaps, "auto.map"), emulatorAuto);
    await page.click("#folder-again");
    await expectDrive(page, "folder", `Drive C: the folder ${FolderName}`, "after the emulator");
    await expectFolderAsHeadless(page, drive, "the emulator's autosave kept, autoalt.map written");
    check((await status(page)).includes(`auto.map changed in the folder ${FolderName}`),
      `the page says why the autosave was not written: ${await status(page)}`);
    await context.close();
  }

  // Without the API the browser's storage is drive C, and saves work there.
  {
    const context = await newProfile([standIns, { api: false }]);
    const { page } = await openEditor(context);
    await expectDrive(page, "browser", "Drive C: this browser's storage", "without the API");
    check(!await page.isVisible("#folder-open") && !await page.isVisible("#folder-again"),
      "without the API, no drive folder is offered");
    await page.locator("#screen").focus();
    const keys = "<Right>F8<Enter><Space><Esc>sNoApi<Enter>";
    await type(page, keys);
    const drive = driveCopy(null);
    await expectSameScreen(page, headless(keys, drive).pixels, "without the API, a save");
    check(Buffer.compare(await download(page, "NoApi.map"),
      fs.readFileSync(path.join(drive, "zeb", "zeb", "eigene", "NoApi.map"))) === 0,
    "without the API, the map saved in the browser byte for byte");
    await context.close();
  }

  check(errors.length === 0, `page errors: ${errors.join("; ")}`);
} finally {
  await browser.close();
}
console.log(`drive folder: ${passedChecks()} passed, 0 failed`);
