// The editor's web page in headless Chromium against the headless editor:
// the same keys and seed must give the same screen pixel for pixel, maps
// saved in the page must survive a reload and load byte-exact, leaving the
// page must write the autosave as closing the window does (and the page must
// ask before leaving only while a write could still be lost), uploads must
// take only whole maps under DOS names, the keypad must drive the editor
// as the grey keys do, the canvas must be as large as the viewport allows
// clear of the controls, the messages and the on-screen keys, the page must
// be an installable app, and it must open and run with no network after a
// first visit, from the kept build first, a new build replacing the one
// kept.
//
//   node web_page_test.mjs URL EDITOR WORK SITE
// URL: the served zeb-editor.html; EDITOR: the native zeb-editor; WORK: an
// empty folder for the headless runs; SITE: the folder URL is served from,
// which the test changes as a new build would. Exits 1 at the first failure.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import {
  canvasColours, check, download, driveCopy, expectSameMaps, expectSameScreen, headless,
  keyEventsTaken, launchBrowser, MapsFolder, mapFile, mapFileNames, mapNames, pageFolder,
  passedChecks, patternMap, quitHeadless, setVisibility, status, type, useHeadless, waitForEditor,
  waitForKeys, Width,
} from "./page_helpers.mjs";

const [url, editor, work, site] = process.argv.slice(2);
const TextHeight = 400;
// The maps folder in the page's file system (hosts/web/browser_drive.h).
const PageMapsFolder = `/drive_c/${MapsFolder}`;
const DriveLog = "zeb-editor-drive-log";
const LargestUpload = 64 * 1024;
const ExitScriptEnded = 3;

// What IndexedDB holds of the maps folder: base64 of each file's bytes by name.
async function storedMaps(page) {
  return page.evaluate((folder) => new Promise((resolve, reject) => {
    const open = indexedDB.open("/drive_c");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const maps = {};
      const cursor = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").openCursor();
      cursor.onsuccess = () => {
        const entry = cursor.result;
        if (!entry) {
          db.close();
          resolve(maps);
          return;
        }
        const name = entry.key.slice(folder.length + 1);
        if (entry.key.startsWith(`${folder}/`) && entry.value.contents) {
          let binary = "";
          for (const byte of entry.value.contents) binary += String.fromCharCode(byte);
          maps[name] = btoa(binary);
        }
        entry.continue();
      };
    };
  }), PageMapsFolder);
}

// Waits until IndexedDB holds the maps of the headless drive, no other, each
// byte for byte.
async function expectStoredMaps(page, drive, what) {
  const expected = {};
  for (const name of mapFileNames(drive)) expected[name] = mapFile(drive, name).toString("base64");
  const want = JSON.stringify(expected);
  let stored = "";
  for (let attempt = 0; attempt < 100; attempt += 1) {
    stored = JSON.stringify(await storedMaps(page));
    if (stored === want) break;
    await page.waitForTimeout(100);
  }
  check(stored === want, `${what}: IndexedDB holds ${Object.keys(JSON.parse(stored))}, ` +
    `headless ${Object.keys(expected)}, or other bytes`);
}

// Where the canvas lies at a viewport, and what shows of the messages: the
// canvas's box, whether it meets another visible element (the on-screen
// keys too), whether anything of the page needs scrolling, whether the
// status, the note of the editor's end and the drive line lie whole in the
// viewport (and in the messages' box), the controls' bottom, and where the
// on-screen keys are.
async function canvasLayout(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const root = document.documentElement;
    const box = canvas.getBoundingClientRect();
    const meets = [];
    for (const other of document.querySelectorAll("body *")) {
      if (other === canvas || other.contains(canvas)) continue;
      const style = getComputedStyle(other);
      if (style.display === "none" || style.visibility !== "visible") continue;
      // What shows of it: its box clipped by the boxes it scrolls in.
      const b = other.getBoundingClientRect();
      const r = { left: b.left, top: b.top, right: b.right, bottom: b.bottom };
      for (let up = other.parentElement; up && up !== document.body; up = up.parentElement) {
        if (getComputedStyle(up).overflow === "visible") continue;
        const clip = up.getBoundingClientRect();
        r.left = Math.max(r.left, clip.left);
        r.top = Math.max(r.top, clip.top);
        r.right = Math.min(r.right, clip.right);
        r.bottom = Math.min(r.bottom, clip.bottom);
      }
      if (r.right <= r.left || r.bottom <= r.top) continue;
      if (r.left < box.right && box.left < r.right && r.top < box.bottom && box.top < r.bottom)
        meets.push(other.id || other.tagName);
    }
    const messages = document.getElementById("messages").getBoundingClientRect();
    const whole = (id) => {
      const element = document.getElementById(id);
      if (element.hidden) return true;
      const r = element.getBoundingClientRect();
      const inView = r.left >= 0 && r.top >= 0 && r.right <= root.clientWidth + 0.5
        && r.bottom <= window.innerHeight + 0.5;
      const inBox = !element.closest("#messages") || (r.top >= messages.top - 0.5
        && r.bottom <= messages.bottom + 0.5);
      return inView && inBox;
    };
    const keys = document.getElementById("keys");
    return {
      box: { left: box.left, top: box.top, width: box.width, height: box.height,
        right: box.right, bottom: box.bottom },
      pictureHeight: canvas.height,
      meets,
      scrolls: root.scrollHeight > window.innerHeight || root.scrollWidth > root.clientWidth,
      seen: ["status", "ended", "drive"].filter((id) => !whole(id)),
      controls: document.querySelector("header").getBoundingClientRect().bottom,
      keys: keys.hidden ? null : keys.getBoundingClientRect().toJSON(),
      viewport: { width: root.clientWidth, height: window.innerHeight },
    };
  });
}

useHeadless(editor, work);
const { browser, errors, newProfile, openEditor, reload, closeTab } = await launchBrowser(url);

try {
  // The editor's first page: pictures placed, maps saved, uploaded, loaded
  // after a reload, the exit screen, a second page, starting again.
  {
    const context = await newProfile();
    const { page, dialogs } = await openEditor(context);

    // A fresh page: its start screen, then pictures placed and a map saved.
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

    // An upload of a whole map under a DOS name goes into the maps folder.
    const pattern = patternMap();
    await page.setInputFiles("#upload-file", { name: "Up.map",
      mimeType: "application/octet-stream", buffer: pattern });
    await page.waitForFunction(() => document.getElementById("status").textContent
      .includes("Up.map is in the maps folder"));
    fs.writeFileSync(path.join(drive, MapsFolder, "Up.map"), pattern);
    check((await mapNames(page)).join() === "Lev1.map,Up.map",
      `after upload: ${await mapNames(page)}`);

    // A reload ends the editor as closing the window does: the map goes to
    // auto.map. The maps are kept: L lists them, loads Lev1 and saves it
    // again unchanged, then loads the uploaded one.
    await reload(page);
    check(dialogs.beforeunload === 1,
      `a reload with a map placed asks first: ${dialogs.beforeunload}`);
    const reloaded = driveCopy(drive);
    quitHeadless(placing, reloaded);
    const steps = [
      ["<Esc>l", "the load list after a reload, with the autosave of the reload"],
      ["<Down><Enter>", "Lev1.map loaded after a reload"],
      ["<Esc>sLev2<Enter><Esc>l<Down><Down><Down><Enter>", "the uploaded Up.map loaded"],
    ];
    let sofar = "";
    for (const [keys, what] of steps) {
      sofar += keys;
      await type(page, keys);
      await expectSameScreen(page, headless(sofar, driveCopy(reloaded)).pixels, what);
    }
    check(Buffer.compare(await download(page, "Lev2.map"), lev1) === 0,
      "Lev1.map loaded and saved again is byte for byte the same");
    check(Buffer.compare(await download(page, "auto.map"), mapFile(reloaded, "auto.map")) === 0,
      "the reload's autosave as the headless editor's Q writes it");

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
    // ended, then starts with the maps the first one stored. It loads the
    // autosave and is closed: nothing to lose, so it asks nothing, and the
    // autosave stays as it was.
    const second = await openEditor(context, "blocked");
    await page.locator("#screen").focus();
    await type(page, "<Enter>");
    await waitForEditor(page, "ended");
    check((await page.textContent("#ended")).includes("The editor has ended."),
      "the page says it ended");
    await waitForEditor(second.page, "waiting");
    const quitDrive = driveCopy(reloaded);
    quitHeadless(sofar, quitDrive);
    check((await mapNames(second.page)).join() === mapFileNames(quitDrive).join(),
      `the second page's maps: ${await mapNames(second.page)}`);
    check(Buffer.compare(await download(page, "auto.map"), mapFile(quitDrive, "auto.map")) === 0,
      "the autosave of Q downloads as the headless editor wrote it");
    check(Buffer.compare(await download(page, "autoalt.map"),
      mapFile(quitDrive, "autoalt.map")) === 0,
    "Q kept the reload's autosave as autoalt.map, as the headless editor");
    await type(second.page, "<Esc>a");
    await closeTab(second.page);
    check(second.dialogs.beforeunload === 0,
      `closing a page whose map is the autosave asks nothing: ${second.dialogs.beforeunload}`);

    // Start again: a new run with the same seed, which finds the autosave.
    await page.click("#restart");
    await waitForEditor(page, "waiting");
    await expectSameScreen(page, start.pixels, "the start screen after starting again");
    await expectSameMaps(page, quitDrive, "after starting again");
    await type(page, "<Esc>a");
    await expectSameScreen(page, headless("<Esc>a", driveCopy(quitDrive)).pixels,
      "the autosave loaded after starting again");

    // Ctrl-Break ends the run with exit code 255.
    await page.keyboard.press("Control+Pause");
    await waitForEditor(page, "ended");
    check((await page.textContent("#ended")).includes("exit code 255"), "Ctrl-Break ends with 255");
    await context.close();
  }

  // The start screen needs nothing of the drive: it is shown while the
  // browser's storage is still being read, a key pressed then is taken once
  // the drive is read, and uploads wait for it; the maps saved before are
  // all there after it. The storage is held back by holding the page's own
  // open of it (the head's window.zebStart.storage) until the test lets go.
  {
    const holdStorage = () => {
      let begun;
      Object.defineProperty(window, "zebStart", { configurable: true, get: () => begun,
        set: (value) => {
          if (sessionStorage.getItem("hold-storage") !== "1") {
            begun = value;
            return;
          }
          const let_go = new Promise((resolve) => { window.zebLetStorageGo = resolve; });
          begun = { ...value, storage: let_go.then(() => value.storage) };
        } });
    };
    const context = await newProfile([holdStorage, null]);
    const { page } = await openEditor(context);
    const saving = "<Right>F5<Enter><Space><Esc>sHeld<Enter>";
    const drive = driveCopy(null);
    await type(page, saving);
    headless(saving, drive);
    await expectSameMaps(page, drive, "saved before the held start");
    await page.evaluate(() => sessionStorage.setItem("hold-storage", "1"));
    await page.reload();
    await page.waitForFunction(() => typeof window.zebLetStorageGo === "function"
      && document.body.dataset.editor === "loading", null, { timeout: 30000 });
    const start = headless("", driveCopy(null));
    let shown = false;
    for (let attempt = 0; attempt < 100 && !shown; attempt += 1) {
      const canvas = await canvasColours(page);
      shown = Buffer.compare(canvas.pixels, start.pixels) === 0;
      if (!shown) await page.waitForTimeout(50);
    }
    check(shown, "the start screen is shown while the drive is still being read");
    check(await page.evaluate(() => document.body.dataset.editor) === "loading"
      && await page.isDisabled("#upload"), "the drive unread: the editor loads, uploads wait");
    await page.keyboard.press("ArrowDown");
    await page.evaluate(() => window.zebLetStorageGo());
    await waitForKeys(page, 1);
    // The reload wrote the autosave as Q does.
    const reloaded = driveCopy(drive);
    quitHeadless(saving, reloaded);
    await expectSameScreen(page, headless("<Down>", driveCopy(reloaded)).pixels,
      "the key pressed while the drive was read, taken after it");
    check(!(await page.isDisabled("#upload")), "uploads are taken once the drive is read");
    await expectSameMaps(page, reloaded, "the drive read after the start screen");
    await context.close();
  }

  // Leaving the page: a reload, a closed tab, each writes the autosave as a
  // closed window does (autoalt.map keeping the one before), stored so that
  // A shows it when the page comes back; the page asks first only when the
  // map would change the autosave.
  {
    const context = await newProfile();
    let { page, dialogs } = await openEditor(context);
    const drive = driveCopy(null);

    const moved = "<Right><Down><Down>";
    await type(page, moved);
    await reload(page);
    check(dialogs.beforeunload === 0,
      `a reload after moving the cursor only asks nothing: ${dialogs.beforeunload}`);
    quitHeadless(moved, drive);
    await expectSameMaps(page, drive, "the autosave of a run that only moved");

    const placed = "<Right>F3<Enter><Space><Down>F12<Enter><Space><Right><Right>F9<Enter><Space>";
    await type(page, placed);
    await reload(page);
    check(dialogs.beforeunload === 1,
      `a reload after placing fields asks first: ${dialogs.beforeunload}`);
    quitHeadless(placed, drive);
    await type(page, "<Esc>a");
    await expectSameScreen(page, headless("<Esc>a", driveCopy(drive)).pixels,
      "A after a reload shows the fields placed before it");
    await expectSameMaps(page, drive, "after a reload");
    await expectStoredMaps(page, drive, "after a reload");

    // The map is the autosave's: leaving asks nothing and changes nothing.
    await reload(page);
    check(dialogs.beforeunload === 1,
      `a reload with the autosave loaded asks nothing: ${dialogs.beforeunload}`);
    quitHeadless("<Esc>a", drive);
    await expectSameMaps(page, drive, "after a reload with the autosave loaded");

    const more = "<Esc>a<Left><Left>F6<Enter><Space>";
    await type(page, more);
    await closeTab(page);
    check(dialogs.beforeunload === 2,
      `closing the tab after placing a field asks first: ${dialogs.beforeunload}`);
    quitHeadless(more, drive);
    ({ page, dialogs } = await openEditor(context));
    await type(page, "<Esc>a");
    await expectSameScreen(page, headless("<Esc>a", driveCopy(drive)).pixels,
      "A in a page opened again after the tab was closed");
    await expectSameMaps(page, drive, "after the tab was closed and opened again");

    // IndexedDB takes nothing as the tab closes: what the close wrote comes
    // back all the same, from the log in local storage, and is stored then.
    const lost = "<Esc>n<Down>F11<Enter><Space>";
    await type(page, lost);
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = () => {
        throw new DOMException("this test lets IndexedDB store nothing", "UnknownError");
      };
    });
    await page.close();
    quitHeadless(lost, drive);
    ({ page, dialogs } = await openEditor(context));
    await type(page, "<Esc>a");
    await expectSameScreen(page, headless("<Esc>a", driveCopy(drive)).pixels,
      "A after a close that IndexedDB did not take");
    await expectSameMaps(page, drive, "after a close that IndexedDB did not take");
    await expectStoredMaps(page, drive, "after a close that IndexedDB did not take");
    await page.waitForFunction((key) => localStorage.getItem(key) === null, DriveLog);
    await context.close();
  }

  // A drive log that cannot be put back whole (a map under a file, a map
  // where a folder is) starts the page all the same: what can be put back
  // is, the rest is kept aside in local storage and told once.
  {
    const badLog = ([key, folder]) => {
      if (localStorage.getItem("zeb-test-log-set")) return;
      localStorage.setItem("zeb-test-log-set", "1");
      localStorage.setItem(key, JSON.stringify({ folders: [], removed: [], files: {
        [`${folder}/kept.map`]: "1 ", [`${folder}/kept.map/under.map`]: "2 ", [folder]: "3 " } }));
    };
    const context = await newProfile([badLog, [DriveLog, PageMapsFolder]]);
    const { page } = await openEditor(context);
    check((await mapNames(page)).includes("kept.map"), "the change that could be put back is");
    const told = await status(page);
    check(told.includes(`2 of the drive's changes`) && told.includes(`${DriveLog}-kept`) &&
      told.includes(`${PageMapsFolder}/kept.map/under.map`), `a bad drive log is told: ${told}`);
    const kept = await page.evaluate((key) => JSON.parse(localStorage.getItem(key)),
      `${DriveLog}-kept`);
    check(Object.keys(kept.files).sort().join() ===
      [PageMapsFolder, `${PageMapsFolder}/kept.map/under.map`].sort().join(),
      `the changes that could not be put back are kept aside: ${JSON.stringify(kept)}`);
    await reload(page);
    check(!(await status(page)).includes("drive's changes"), "a bad drive log is told once");
    await context.close();
  }

  // A hidden page may be ended by the browser without another word: hiding
  // writes the autosave as leaving does; shown again, the page undoes it and
  // the editor goes on as if it had never been hidden.
  {
    const context = await newProfile();
    const { page } = await openEditor(context);
    const drive = driveCopy(null);
    const first = "<Right>F5<Enter><Space>";
    await type(page, first);
    await reload(page);
    quitHeadless(first, drive);

    const work1 = "<Down>F7<Enter><Space>";
    await type(page, work1);
    await setVisibility(page, "hidden");
    const hidden = driveCopy(drive);
    quitHeadless(work1, hidden);
    await expectSameMaps(page, hidden, "hidden");
    await expectStoredMaps(page, hidden, "hidden");

    await setVisibility(page, "visible");
    await expectSameMaps(page, drive, "shown again");
    await expectStoredMaps(page, drive, "shown again");

    // Hidden again, then a key: the page is in use again.
    await setVisibility(page, "hidden");
    await expectSameMaps(page, hidden, "hidden again");
    const work2 = "<Right>F2<Enter><Space>";
    await type(page, work2);
    await expectSameMaps(page, drive, "a key after hiding");
    await setVisibility(page, "visible");

    await reload(page);
    quitHeadless(work1 + work2, drive);
    await expectSameMaps(page, drive, "after hiding, showing and a reload");
    await type(page, "<Esc>a");
    await expectSameScreen(page, headless("<Esc>a", driveCopy(drive)).pixels,
      "A after hiding, showing and a reload: the editor's map");

    // A close write that fails ends the editor with exit code 1, saying why,
    // as closing the window does.
    await type(page, "<Esc>n<Right>F4<Enter><Space>");
    await page.evaluate((folder) => window.zebTestModule.FS.chmod(folder, 0o555), PageMapsFolder);
    await setVisibility(page, "hidden");
    await waitForEditor(page, "ended");
    check((await page.textContent("#ended")).includes("exit code 1"),
      `a failed close write: ${await page.textContent("#ended")}`);
    check((await status(page)).includes("cannot keep the previous autosave"),
      `a failed close write says: ${await status(page)}`);
    await context.close();
  }

  // Uploads: a file is taken only under an 8.3 DOS name the drive accepts,
  // at most 64 KiB, and only when the editor's map reader reads all 1920
  // cells from it; anything else is refused with the reason, the maps folder
  // unchanged. A map of the same name is replaced only when the user says so,
  // and keeps its own name.
  {
    const context = await newProfile();
    const { page, dialogs } = await openEditor(context);
    const upload = async (file) => {
      await page.evaluate(() => { document.getElementById("status").textContent = ""; });
      await page.setInputFiles("#upload-file", file);
      await page.waitForFunction(() => document.getElementById("status").textContent !== "");
      return status(page);
    };
    const first = patternMap(7);
    check((await upload({ name: "level1.map", mimeType: "text/plain", buffer: first }))
      .includes("level1.map is in the maps folder"), `the first upload: ${await status(page)}`);
    check(Buffer.compare(await download(page, "level1.map"), first) === 0,
      "level1.map uploaded byte for byte");

    const whole = patternMap(11);
    let random = 4711;
    const randomBytes = Buffer.alloc(5000);
    for (let i = 0; i < randomBytes.length; i += 1) {
      random = (random * 48271) % 2147483647;
      randomBytes[i] = random & 0xff;
    }
    const huge = path.join(work, "huge.map");
    fs.writeFileSync(huge, "");
    fs.truncateSync(huge, 50 * 1024 * 1024);
    const text = whole.toString();
    const tooLarge = Buffer.concat([whole, Buffer.alloc(LargestUpload + 1 - whole.length, " ")]);
    // Without its last number; its 41st number made "1x"; a Ctrl-Z after 100.
    const cut = Buffer.from(text.slice(0, text.lastIndexOf(" ", text.length - 2) + 1));
    const noNumber = Buffer.from(text.replace(/^((\S+ ){40})\S+/,
      (all, numbers) => `${numbers}1x`));
    const ctrlZ = Buffer.from(text.replace(/^((\S+ ){100})/, "$1\x1a"));
    const notAMapName = "a map's name is a DOS name of 1 to 8 characters and the extension .map";
    const reads = (cells) => `the editor reads only ${cells} of a map's 1920 cells`;
    const refused = [
      [{ name: "random.map", buffer: randomBytes }, reads(0)],
      [{ name: "big.map", buffer: tooLarge }, "it has 65537 bytes, more than the 65536"],
      [huge, "it has 52428800 bytes, more than the 65536"],
      [{ name: "cut.map", buffer: cut }, reads(1919)],
      [{ name: "nonumber.map", buffer: noNumber }, reads(40)],
      [{ name: "ctrlz.map", buffer: ctrlZ }, reads(100)],
      [{ name: "toolongna.map", buffer: whole }, notAMapName],
      [{ name: "level.txt", buffer: whole }, notAMapName],
      [{ name: "con.map", buffer: whole }, "\"con\" is the name of a DOS device"],
      [{ name: "no?good.map", buffer: whole }, "DOS allows no \"?\" in a name"],
      [{ name: "a+b.map", buffer: whole }, "DOS allows no \"+\" in a name"],
      [{ name: "my lev.map", buffer: whole },
        "the save dialogue takes no \" \" in a name: typed there, this name makes mylev.map"],
      [{ name: "bär.map", buffer: whole },
        "the save dialogue takes no \"ä\" in a name: typed there, this name makes br.map"],
    ];
    const before = await pageFolder(page, PageMapsFolder);
    const driveBefore = await pageFolder(page, "/drive_c");
    for (const [file, reason] of refused) {
      const name = typeof file === "string" ? path.basename(file) : file.name;
      const message = await upload(typeof file === "string" ? file
        : { mimeType: "application/octet-stream", ...file });
      check(message.includes(`${name} was not uploaded: ${reason}`),
        `upload of ${name}: ${message}`);
      check((await pageFolder(page, PageMapsFolder)).join() === before.join() &&
        (await pageFolder(page, "/drive_c")).join() === driveBefore.join(),
      `the maps folder after the refused ${name}: ${await pageFolder(page, PageMapsFolder)}`);
    }
    check(dialogs.confirm === 0, "a refused upload asks nothing");

    // The same name in other case targets level1.map: declined, it stays;
    // accepted, it is replaced byte for byte, under its own name.
    const second = patternMap(13);
    dialogs.answers.push(false);
    const declined = await upload({ name: "LEVEL1.MAP", mimeType: "text/plain", buffer: second });
    check(dialogs.confirm === 1 && dialogs.messages.at(-1).includes("level1.map"),
      `the upload over level1.map asks: ${dialogs.messages.at(-1)}`);
    check(declined.includes("LEVEL1.MAP was not uploaded: level1.map stays as it was"),
      `a declined replacement: ${declined}`);
    check(Buffer.compare(await download(page, "level1.map"), first) === 0,
      "level1.map unchanged when its replacement is declined");
    dialogs.answers.push(true);
    const accepted = await upload({ name: "LEVEL1.MAP", mimeType: "text/plain", buffer: second });
    check(dialogs.confirm === 2, "the second upload over level1.map asks too");
    check(accepted.includes("level1.map in the maps folder was replaced by LEVEL1.MAP"),
      `an accepted replacement: ${accepted}`);
    check((await pageFolder(page, PageMapsFolder)).join() === before.join(),
      `the maps folder after replacing level1.map: ${await pageFolder(page, PageMapsFolder)}`);
    check(Buffer.compare(await download(page, "level1.map"), second) === 0,
      "level1.map replaced byte for byte");
    const drive = driveCopy(null);
    fs.mkdirSync(path.join(drive, MapsFolder), { recursive: true });
    fs.writeFileSync(path.join(drive, MapsFolder, "level1.map"), second);
    await expectStoredMaps(page, drive, "after replacing level1.map");
    await type(page, "<Esc>l<Enter>");
    await expectSameScreen(page, headless("<Esc>l<Enter>", driveCopy(drive)).pixels,
      "the replaced level1.map loaded");
    await context.close();
  }

  // Several uploads at once, each checked and told; Download all gives a zip
  // archive of the maps folder holding every map byte for byte.
  {
    const context = await newProfile();
    const { page } = await openEditor(context);
    const [one, two] = [patternMap(3), patternMap(5)];
    await page.setInputFiles("#upload-file", [
      { name: "one.map", mimeType: "application/octet-stream", buffer: one },
      { name: "my lev.map", mimeType: "application/octet-stream", buffer: two },
      { name: "two.map", mimeType: "application/octet-stream", buffer: two },
    ]);
    await page.waitForFunction(() => document.getElementById("status").textContent !== "");
    const told = await status(page);
    for (const part of ["one.map is in the maps folder.", "my lev.map was not uploaded:",
      "two.map is in the maps folder."])
      check(told.includes(part), `several uploads: "${part}" in ${told}`);
    const placed = "<Right>F4<Enter><Space><Esc>sLev1<Enter>";
    await page.locator("#screen").focus();
    await type(page, placed);
    const drive = driveCopy(null);
    fs.mkdirSync(path.join(drive, MapsFolder), { recursive: true });
    fs.writeFileSync(path.join(drive, MapsFolder, "one.map"), one);
    fs.writeFileSync(path.join(drive, MapsFolder, "two.map"), two);
    headless(placed, drive);
    await expectSameMaps(page, drive, "after several uploads and a save");
    const [file] = await Promise.all([page.waitForEvent("download"), page.click("#download-all")]);
    check(file.suggestedFilename() === "zeb-maps.zip", `Download all: ${file.suggestedFilename()}`);
    // The archive as Python's zipfile reads it, checking every file's CRC.
    const listing = execFileSync("python3", ["-c", `import base64, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}))`,
    await file.path()], { encoding: "utf8" });
    const zipped = JSON.parse(listing);
    const want = {};
    for (const name of mapFileNames(drive)) want[name] = mapFile(drive, name).toString("base64");
    check(JSON.stringify(zipped) === JSON.stringify(want),
      `Download all's zip holds ${Object.keys(zipped)}, not the maps ${Object.keys(want)}`);
    await context.close();
  }

  // The keypad: with NumLock off its keys are the grey ones, with NumLock on
  // its digits type, and its Enter is Enter; the page must show what the
  // headless editor shows after the same keys on the grey keys.
  {
    const context = await newProfile();
    const { page } = await openEditor(context);
    const cdp = await context.newCDPSession(page);
    const numpad = (digit, key, keyCode) => ({ code: `Numpad${digit}`, key, keyCode, location: 3 });
    const grey = (code, key, keyCode, text) => ({ code, key, keyCode, text });
    const right = numpad(6, "ArrowRight", 39);
    const enter = { code: "NumpadEnter", key: "Enter", keyCode: 13, text: "\r", location: 3 };
    const typed = (digit) => ({ ...numpad(digit, String(digit), 96 + digit), text: String(digit) });
    const letter = (c) => grey(`Key${c.toUpperCase()}`, c, c.toUpperCase().charCodeAt(0), c);
    const space = grey("Space", " ", 32, " ");
    const keys = [
      right, right, numpad(2, "ArrowDown", 40), numpad(4, "ArrowLeft", 37),
      numpad(2, "ArrowDown", 40), letter("f"), typed(1), typed(2), enter, space,
      numpad(8, "ArrowUp", 38), letter("f"), typed(3), enter, space,
      numpad(7, "Home", 36), numpad(9, "PageUp", 33), numpad(0, "Insert", 45),
      { code: "NumpadDecimal", key: "Delete", keyCode: 46, location: 3 },
      grey("Escape", "Escape", 27), letter("s"), typed(4), typed(2), enter,
    ];
    const script = "<Right><Right><Down><Left><Down>F12<Enter><Space><Up>F3<Enter><Space>" +
      "<Home><PgUp><Ins><Del><Esc>s42<Enter>";
    await page.locator("#screen").focus();
    const before = await keyEventsTaken(page);
    for (const key of keys) {
      const event = { code: key.code, key: key.key, windowsVirtualKeyCode: key.keyCode,
        nativeVirtualKeyCode: key.keyCode, location: key.location || 0 };
      await cdp.send("Input.dispatchKeyEvent",
        { type: key.text ? "keyDown" : "rawKeyDown", text: key.text, ...event });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...event });
    }
    await waitForKeys(page, before + keys.length);
    const drive = driveCopy(null);
    await expectSameScreen(page, headless(script, drive).pixels, "the keypad as the grey keys");
    check(Buffer.compare(await download(page, "42.map"), mapFile(drive, "42.map")) === 0,
      "the map saved under a name typed on the keypad, byte for byte");
    await context.close();
  }

  // The canvas's layout: at each viewport, with no status message, a short
  // one, one that wraps, the exit screen (640 x 400) and the note of the
  // editor's end, nothing of the page needs scrolling, the canvas meets no
  // other element (the on-screen keys, shown on touch screens, neither),
  // every message and the drive line show whole, and the canvas stays where
  // it is. Its size: a whole number of device pixels per screen pixel where
  // that is at least 2 (the largest whole number that fits), else as large
  // as fits (the canvas reaches the viewport's edge or the keys').
  {
    const viewports = [
      // width, height, device pixel ratio, touch, whole scale (0: fitted)
      [2000, 1600, 1, false, 3],
      [1920, 1080, 1, false, 2],
      [1280, 800, 1, false, 0],
      [700, 500, 1, false, 0],
      [390, 844, 3, true, 0],
      [844, 390, 3, true, 2],
      [820, 1180, 2, true, 2],
    ];
    const longName = `${"a-file-name-far-too-long-for-the-drive-".repeat(8)}of-the-editor.txt`;
    for (const [vw, vh, ratio, touch, whole] of viewports) {
      const context = await browser.newContext({ viewport: { width: vw, height: vh },
        deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
      const { page } = await openEditor(context);
      await page.waitForFunction(() => document.getElementById("screen").style.width !== "");
      const first = await canvasLayout(page);
      const states = [["no message", first]];
      for (const [what, name] of [["a short message", "x.txt"], ["a wrapping message", longName]]) {
        await page.setInputFiles("#upload-file", { name, mimeType: "text/plain",
          buffer: Buffer.from("no map") });
        await page.waitForFunction((n) => document.getElementById("status").textContent
          .startsWith(n), name);
        states.push([what, await canvasLayout(page)]);
      }
      const lines = await page.evaluate(() => {
        const text = document.getElementById("status");
        return Math.round(text.getBoundingClientRect().height
          / parseFloat(getComputedStyle(text).lineHeight));
      });
      check(lines >= 2, `${vw} x ${vh}: the long message wraps (${lines} lines)`);
      await page.locator("#screen").focus();
      await type(page, "<Esc>q");
      states.push(["the exit screen", await canvasLayout(page)]);
      await type(page, "<Enter>");
      await waitForEditor(page, "ended");
      states.push(["the editor ended", await canvasLayout(page)]);
      const where0 = `${vw} x ${vh}`;
      check((first.keys !== null) === touch, `${where0}: on-screen keys shown: ${first.keys}`);
      const perPixel = (first.box.width * ratio) / Width;
      if (whole > 0) {
        // (Layout rounds CSS pixels to 1/64.)
        check(Math.abs(perPixel - whole) < 0.01, `${where0}: ${perPixel} device pixels a pixel`);
      } else {
        check(perPixel < 2, `${where0}: ${perPixel} device pixels a pixel, fewer than 2`);
        const v = first.viewport;
        const k = first.keys;
        const right = k && k.top < first.box.bottom ? k.left : v.width;
        const bottom = k && k.left < first.box.right ? k.top : v.height;
        const reaches = Math.abs(first.box.right - right) <= 1 || first.box.width >= v.width - 1
          || Math.abs(first.box.bottom - bottom) <= 1;
        check(reaches, `${where0}: the fitted canvas ${JSON.stringify(first.box)} reaches no edge`);
      }
      for (const [what, layout] of states) {
        const where = `${where0}, ${what}`;
        const height = (first.box.width * layout.pictureHeight) / Width;
        check(Math.abs(layout.box.width - first.box.width) < 0.01
          && Math.abs(layout.box.height - height) < 1,
        `${where}: canvas ${layout.box.width} x ${layout.box.height}`);
        check(layout.box.left === first.box.left && layout.box.top === first.box.top,
          `${where}: the canvas moved to ${layout.box.left}, ${layout.box.top}`);
        check(layout.meets.length === 0, `${where}: the canvas meets ${layout.meets}`);
        check(!layout.scrolls, `${where}: the page scrolls`);
        check(layout.seen.length === 0, `${where}: not whole in sight: ${layout.seen}`);
        check(layout.controls === first.controls,
          `${where}: the controls end at ${layout.controls}, not ${first.controls}`);
      }
      await context.close();
    }
  }

  // The page with no network: after a first visit its service worker keeps
  // the page's files in a cache named by a hash of them, and the page opens
  // with no network (the files gone from the server too) and its editor
  // takes keys. A new build (a file changed, the worker with a new version)
  // is used on the next visit with a network, and replaces the one kept.
  {
    // The files in the order the build hashes them (hosts/web/CMakeLists.txt).
    const builtOrder = ["zeb-editor.html", "zeb-page.js", "zeb-folder.js", "zeb-bytes.js",
      "zeb-zip.js", "zeb-page.css", "zeb-editor.webmanifest", "zeb-icon-32.png",
      "zeb-icon-192.png", "zeb-icon-512.png", "zeb-icon-maskable-192.png",
      "zeb-icon-maskable-512.png", "zeb-editor.js", "zeb-editor.wasm"];
    const KeptFiles = [...builtOrder].sort();
    // The build's folder for a web host holds these and the worker, nothing else.
    const siteFiles = fs.readdirSync(site).sort();
    check(siteFiles.join() === [...builtOrder, "zeb-sw.js"].sort().join(),
      `the folder for a web host holds ${siteFiles}`);
    const served = (name) => path.join(site, name);
    const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");
    const worker = () => fs.readFileSync(served("zeb-sw.js"), "utf8");
    const versionOf = (source) => /const Version = "([0-9a-z]+)";/.exec(source)[1];
    const version = versionOf(worker());
    const hashed = sha256(builtOrder.map((f) => `${f} ${sha256(fs.readFileSync(served(f)))}\n`)
      .join("")).slice(0, 16);
    check(version === hashed,
      `the worker's version ${version} is the hash of the page's files, ${hashed}`);

    // The caches of the page's origin: each one's name and file names.
    const kept = (page) => page.evaluate(async () => Promise.all((await caches.keys())
      .map(async (name) => [name, (await (await caches.open(name)).keys())
        .map((request) => new URL(request.url).pathname.split("/").pop()).sort()])));
    const waitForKept = async (page, want, what) => {
      let got = "";
      for (let attempt = 0; attempt < 100; attempt += 1) {
        got = JSON.stringify(await kept(page));
        if (got === want) break;
        await page.waitForTimeout(100);
      }
      check(got === want, `${what}: the caches are ${got}, not ${want}`);
    };
    // Takes the page's files off the server, or puts them back: with them
    // away, only the cache can answer.
    const away = path.join(site, "away");
    const takeAway = () => {
      fs.mkdirSync(away);
      for (const name of fs.readdirSync(site)) if (name !== "away")
        fs.renameSync(served(name), path.join(away, name));
    };
    const putBack = () => {
      for (const name of fs.readdirSync(away)) fs.renameSync(path.join(away, name), served(name));
      fs.rmdirSync(away);
    };
    const hintColour = (page) => page.evaluate(() =>
      getComputedStyle(document.getElementById("hint")).color);

    const context = await newProfile();
    const { page } = await openEditor(context);
    const manifest = await page.evaluate(async () =>
      (await fetch(document.querySelector("link[rel=manifest]").href)).json());
    check(manifest.name === "ZEB Leveleditor" && manifest.short_name === "ZEB"
      && manifest.theme_color === "#111111", `the manifest names ${manifest.name}`);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: 30000 });
    // An installable app: its manifest parsed with no errors, its icons
    // (192 and 512 pixels, each also maskable) and the favicon PNG pictures
    // of the sizes they say, a worker controlling the page.
    const cdp = await context.newCDPSession(page);
    const parsed = await cdp.send("Page.getAppManifest");
    check(parsed.errors.length === 0, `the manifest's errors: ${JSON.stringify(parsed.errors)}`);
    const installability = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors
      .map((e) => e.errorId);
    // A context of the test browser is a private one, which no browser
    // installs from; anything else would keep the app from being installed.
    check(installability.filter((id) => id !== "in-incognito").length === 0,
      `the page is not installable: ${installability}`);
    const pictureSize = (name) => {
      const png = fs.readFileSync(served(name));
      return png.subarray(1, 4).toString() === "PNG" ? [png.readUInt32BE(16), png.readUInt32BE(20)]
        : [];
    };
    const purposes = manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`).sort();
    check(purposes.join() === "192x192 any,192x192 maskable,512x512 any,512x512 maskable",
      `the manifest's icons: ${purposes}`);
    for (const icon of manifest.icons)
      check(pictureSize(icon.src).join("x") === icon.sizes, `${icon.src} is ${icon.sizes}`);
    const favicon = await page.evaluate(() => document.querySelector("link[rel=icon]")
      .getAttribute("href"));
    check(pictureSize(favicon).join("x") === "32x32", `the favicon ${favicon} is 32 x 32`);
    await waitForKept(page, JSON.stringify([[`zeb-editor-${version}`, KeptFiles]]),
      "after the first visit");
    const oldColour = await hintColour(page);

    // With no network, twice: each visit the editor takes keys as the
    // headless one does on the drive the visits before left.
    const drive = driveCopy(null);
    const offline = async (script, what) => {
      await context.setOffline(true);
      takeAway();
      try {
        await reload(page);
        quitHeadless("", drive);
        await page.locator("#screen").focus();
        await type(page, script);
        await expectSameScreen(page, headless(script, driveCopy(drive)).pixels, what);
        quitHeadless(script, drive);
      } finally {
        putBack();
        await context.setOffline(false);
      }
    };
    await offline("<Right>F5<Enter><Space>", "with no network, keys placed a picture");
    check(await hintColour(page) === oldColour, "with no network, the kept page's style");

    // A new build: its style changed, its worker of another version.
    const later = new Date(Date.now() + 60000);
    fs.appendFileSync(served("zeb-page.css"), "#hint { color: rgb(1, 2, 3); }\n");
    const newVersion = "0123456789abcdef";
    fs.writeFileSync(served("zeb-sw.js"), worker().replace(version, newVersion));
    for (const name of ["zeb-page.css", "zeb-sw.js"]) fs.utimesSync(served(name), later, later);
    // The next visit opens the kept build at once, without waiting for the
    // network, while the browser finds the new build's worker, which keeps
    // the new build and takes over; the visit after that opens the new one.
    await reload(page);
    check(await hintColour(page) === oldColour,
      `the kept build opens first, from the cache: ${await hintColour(page)}`);
    await waitForKept(page, JSON.stringify([[`zeb-editor-${newVersion}`, KeptFiles]]),
      "after the new build's worker took over");
    await reload(page);
    check(await hintColour(page) === "rgb(1, 2, 3)",
      `the new build's style is used at the visit after: ${await hintColour(page)}`);
    await offline("<Down>F7<Enter><Space>", "the new build with no network, keys placed a picture");
    check(await hintColour(page) === "rgb(1, 2, 3)", "with no network, the new build's style");
    await context.close();
  }

  // The map history in the browser's storage: a map N lets go is listed
  // (time, reason, name) after a reload, downloads byte for byte and comes
  // back into the maps folder with Restore, under a name the player gives
  // when it had none; the load list never shows the history itself.
  {
    const context = await newProfile();
    const { page, dialogs } = await openEditor(context);
    const lost = Buffer.from(`4 ${"0 ".repeat(1919)}`);
    await type(page, "F4<Enter><Space><Esc>n");
    await reload(page);
    const entries = await page.evaluate(() =>
      [...document.querySelectorAll("#map-list optgroup[label=History] option")]
        .map((o) => o.text));
    check(entries.length === 1 && /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d new -$/.test(entries[0]),
      `the history after a reload: ${entries}`);
    check((await mapNames(page)).join() === "auto.map", `the maps beside it: ${await mapNames(page)}`);
    check(await page.isDisabled("#restore"), "Restore with a map of the maps folder chosen");
    await page.selectOption("#map-list", { label: entries[0] });
    const [file] = await Promise.all([page.waitForEvent("download"), page.click("#download")]);
    check(/^\d{8}-\d{6}\.\d{3}_new_\.map$/.test(file.suggestedFilename()),
      `the entry downloads as ${file.suggestedFilename()}`);
    check(Buffer.compare(fs.readFileSync(await file.path()), lost) === 0,
      "the entry downloads byte for byte as the map N let go");
    dialogs.typed.push("back");
    await page.click("#restore");
    await page.waitForFunction(() => document.getElementById("status").textContent
      .includes("back.map is back in the maps folder"));
    check(dialogs.prompt === 1, `Restore asked for a name ${dialogs.prompt} times`);
    check(Buffer.compare(await download(page, "back.map"), lost) === 0,
      "the restored back.map is the map N let go");
    await reload(page);
    check((await mapNames(page)).join() === "auto.map,back.map",
      `the maps after Restore and a reload: ${await mapNames(page)}`);
    check(Buffer.compare(await download(page, "back.map"), lost) === 0,
      "back.map is kept in the browser's storage");
    await context.close();
  }

  check(errors.length === 0, `page errors: ${errors.join("; ")}`);
} finally {
  await browser.close();
}
console.log(`web page: ${passedChecks()} passed, 0 failed`);
