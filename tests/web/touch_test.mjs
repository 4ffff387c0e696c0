// The editor's web page on touch screens in headless Chromium (touch
// emulated, at a phone's portrait and landscape and a tablet's size): a
// first level made by taps and on-screen keys alone, names typed on the
// device's keyboard, must show the screens and write the files the headless
// editor does for the keys a PC keyboard gives for them; a held arrow
// repeats; the keys' toggle is remembered.
//
//   node touch_test.mjs URL EDITOR WORK
// URL: the served zeb-editor.html; EDITOR: the native zeb-editor; WORK: an
// empty folder for the headless runs. Exits 1 at the first failure.
import {
  check, driveCopy, expectSameMaps, expectSameScreen, headless, keyEventsTaken, launchBrowser,
  passedChecks, useHeadless, waitForEditor, waitForKeys,
} from "./page_helpers.mjs";

const [url, editor, work] = process.argv.slice(2);
const CellSize = 10;
// The left edges of the palette's icons and the row of their middle.
const IconLeft = [0, 45, 74, 101, 131, 161, 191, 221, 251, 281, 311, 341, 371, 401, 431];
const IconMiddleY = 430;

useHeadless(editor, work);
const { browser, errors } = await launchBrowser(url);

// The page on a touch screen, and what the player's fingers do there, each
// step also written as the key script a PC keyboard would type for it.
async function touchPage(viewport, ratio) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, hasTouch: true,
    isMobile: true, acceptDownloads: true });
  const page = await context.newPage();
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(`${url}?seed=4711`);
  await waitForEditor(page, "waiting");
  const hand = { page, context, script: "", cursor: [0, 0] };

  // The keys taken once the editor waits again.
  const after = async (keys, step) => {
    const before = await keyEventsTaken(page);
    await step();
    await waitForKeys(page, before + keys);
  };
  // A tap at a pixel of the editor's screen.
  const tapPixel = async (x, y) => {
    const box = await page.locator("#screen").boundingBox();
    await page.touchscreen.tap(box.x + ((x + 0.5) * box.width) / 640,
      box.y + ((y + 0.5) * box.height) / 480);
  };
  // A tap on a field: the arrows from the cursor there, or Space on it.
  hand.tapField = async (column, row) => {
    const [dx, dy] = [column - hand.cursor[0], row - hand.cursor[1]];
    const arrows = (n, plus, minus) => (n > 0 ? plus : minus).repeat(Math.abs(n));
    const keys = dx === 0 && dy === 0 ? " "
      : arrows(dx, "<Right>", "<Left>") + arrows(dy, "<Down>", "<Up>");
    await after(Math.max(1, Math.abs(dx) + Math.abs(dy)),
      () => tapPixel(column * CellSize + 3, row * CellSize + 6));
    hand.script += keys;
    hand.cursor = [column, row];
  };
  // A tap on a palette icon: F, its number, Enter.
  hand.tapIcon = async (type) => {
    await after(2 + String(type).length, () => tapPixel(IconLeft[type] + 10, IconMiddleY));
    hand.script += `f${type}<Enter>`;
  };
  // An on-screen key by its label, and what it types.
  hand.key = async (label, typed) => {
    await after(1, () => page.getByRole("button", { name: label, exact: true }).tap());
    hand.script += typed;
  };
  // Characters on the device's keyboard (the "abc" key opens it).
  hand.typeText = async (text) => {
    await page.getByRole("button", { name: "Type with the keyboard" }).tap();
    for (const c of text) await after(1, () => page.keyboard.insertText(c));
    hand.script += text;
  };
  return hand;
}

try {
  for (const [width, height, ratio] of [[390, 844, 3], [844, 390, 3], [820, 1180, 2]]) {
    const what = `${width} x ${height}`;
    const hand = await touchPage({ width, height }, ratio);
    const { page } = hand;
    check(await page.evaluate(() => document.body.dataset.keys) === "shown",
      `${what}: the on-screen keys are shown on a touch screen`);
    const drive = driveCopy(null);
    const same = async (step) => {
      await expectSameScreen(page, headless(hand.script, driveCopy(null)).pixels,
        `${what}: ${step}`);
    };

    // Field types chosen on the palette and placed by taps, the GO field too.
    await hand.tapIcon(3);
    await hand.tapField(2, 1);
    await hand.tapField(2, 1);
    await hand.tapIcon(12);
    await hand.tapField(5, 3);
    await hand.tapField(5, 3);
    await hand.tapIcon(6);
    await hand.tapField(10, 10);
    await hand.tapField(10, 10);
    // Placing the GO field redraws the map, which puts the cursor home.
    hand.cursor = [0, 0];
    await same("types chosen and placed by taps");
    // The on-screen keys: an arrow, F and digits, Space.
    await hand.key("Right", "<Right>");
    await hand.key("Down", "<Down>");
    await hand.key("F", "f");
    await hand.key("1", "1");
    await hand.key("4", "4");
    await hand.key("Enter", "<Enter>");
    await hand.key("Space", " ");
    hand.cursor = [1, 1];
    // A tap on the status line or outside the map does nothing.
    const before = await keyEventsTaken(page);
    const box = await page.locator("#screen").boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + (385 * box.height) / 480);
    await page.waitForTimeout(200);
    check(await keyEventsTaken(page) === before, `${what}: a tap on the status line gives no key`);
    await same("the on-screen keys placed a field");

    // Saved under a name typed on the device's keyboard, a letter taken back.
    await hand.key("Esc", "<Esc>");
    await hand.typeText("sLevx");
    await hand.key("Backspace", "<Bksp>");
    await hand.typeText("1");
    await hand.key("Enter", "<Enter>");
    await same("saved as Lev1");
    // A new map, then Lev1 loaded from the list.
    await hand.key("Esc", "<Esc>");
    await hand.typeText("n");
    await hand.tapField(0, 0);
    await hand.key("Esc", "<Esc>");
    await hand.typeText("l");
    await same("the load list");
    await hand.key("Down", "<Down>");
    await hand.key("Up", "<Up>");
    await hand.key("Enter", "<Enter>");
    hand.cursor = [0, 0];
    await same("Lev1 loaded from the list");
    // Taps while the file menu asks give no key.
    await hand.key("Esc", "<Esc>");
    const asking = await keyEventsTaken(page);
    await page.touchscreen.tap(box.x + box.width / 4, box.y + box.height / 4);
    await page.waitForTimeout(200);
    check(await keyEventsTaken(page) === asking, `${what}: a tap while the menu asks gives no key`);
    await hand.typeText("q");
    await hand.key("Enter", "<Enter>");
    await waitForEditor(page, "ended");
    const run = headless(hand.script, drive);
    check(run.status === 0, `${what}: the headless editor quit: exit ${run.status}`);
    await expectSameMaps(page, drive, `${what}: the maps after the level made by touch`);
    await hand.context.close();
  }

  // A held arrow repeats as a held key does: several Rights, each moving
  // the cursor as the headless editor's.
  {
    const hand = await touchPage({ width: 390, height: 844 }, 3);
    const { page } = hand;
    const box = await page.getByRole("button", { name: "Right", exact: true }).boundingBox();
    const cdp = await hand.context.newCDPSession(page);
    const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
    await page.waitForTimeout(1200);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const held = await keyEventsTaken(page);
    await page.waitForTimeout(300);
    check(await keyEventsTaken(page) === held, "the arrow stops repeating when let go");
    check(held >= 4 && held <= 20, `a held arrow gave ${held} Rights`);
    await waitForKeys(page, held);
    await expectSameScreen(page, headless("<Right>".repeat(held), driveCopy(null)).pixels,
      "a held arrow moved the cursor");
    // The toggle hides the keys, which the page remembers, and shows them.
    const shown = async () => page.evaluate(() => document.body.dataset.keys);
    await page.getByRole("button", { name: "On-screen keys" }).tap();
    check(await shown() === "hidden", "the toggle hides the on-screen keys");
    await page.reload();
    await waitForEditor(page, "waiting");
    check(await shown() === "hidden", "hidden on-screen keys stay hidden after a reload");
    await page.getByRole("button", { name: "On-screen keys" }).tap();
    check(await shown() === "shown" && await page.locator("#keys").isVisible(),
      "the toggle shows the on-screen keys again");
    await hand.context.close();
  }
  check(errors.length === 0, `page errors: ${errors.join("; ")}`);
} finally {
  await browser.close();
}
console.log(`touch: ${passedChecks()} passed, 0 failed`);
