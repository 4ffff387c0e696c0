// Takes the pictures of the web page for the README and docs/: a small level
// uploaded into the maps folder, loaded with Esc L Enter, the cursor moved
// onto it, in a small and a large browser window.
//
//   node screenshot.mjs URL OUT_DIR
//
// Writes OUT_DIR/web-NAME.png for each window and OUT_DIR/canvas.txt, one
// line a picture: "web-NAME.png X Y WIDTH HEIGHT", the region of the picture
// (page pixels) that the canvas covers.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { chromium } from "playwright-core";

const [url, outDir] = process.argv.slice(2);
const Columns = 64;
const Rows = 30;
const Windows = [
  { name: "small", width: 700, height: 500 },
  { name: "large", width: 1920, height: 1080 },
];

// A walled level with a GO field, a few things to collect and some rubble.
function levelMap() {
  const cells = [];
  for (let r = 0; r < Rows; r += 1) {
    for (let c = 0; c < Columns; c += 1) {
      let type = 0;
      if (r === 0 || r === Rows - 1 || c === 0 || c === Columns - 1) type = 1;
      else if (r === 15 && c > 8 && c < 56 && c % 12 !== 0) type = 4;
      else if (c === 32 && r > 3 && r < 12) type = 3;
      else if ((r * 7 + c * 3) % 53 === 0) type = [2, 7, 11, 14][(r + c) % 4];
      else if (r > 20 && (c * r) % 17 === 0) type = [12, 13, 9, 10, 5, 8][(c + r) % 6];
      if (r === 3 && c === 4) type = 6;
      cells.push(`${type} `);
    }
  }
  return Buffer.from(cells.join(""));
}

// The canvas's box in the picture, cut to the window.
async function canvasBox(page, size) {
  const box = await page.locator("#screen").boundingBox();
  const x = Math.max(0, Math.round(box.x));
  const y = Math.max(0, Math.round(box.y));
  const right = Math.min(size.width, Math.round(box.x + box.width));
  const bottom = Math.min(size.height, Math.round(box.y + box.height));
  return `${x} ${y} ${right - x} ${bottom - y}`;
}

async function takePicture(browser, size) {
  const page = await browser.newPage({ viewport: { width: size.width, height: size.height } });
  try {
    await page.goto(`${url}?seed=1`);
    await page.waitForFunction(() => document.body.dataset.editor === "waiting");
    await page.setInputFiles("#upload-file", { name: "level1.map", mimeType: "text/plain",
      buffer: levelMap() });
    await page.waitForFunction(() => document.getElementById("map-list").options.length === 1);
    await page.locator("#screen").focus();
    const keys = ["Escape", "l", "Enter", "ArrowRight", "ArrowRight", "ArrowRight", "ArrowDown",
      "ArrowDown"];
    for (const key of keys) await page.keyboard.press(key);
    // Drawn once the editor has taken every key and waits for the next.
    await page.waitForFunction((n) => Number(document.body.dataset.keyEvents || 0) === n &&
      document.body.dataset.editor === "waiting", keys.length);
    const file = `web-${size.name}.png`;
    await page.screenshot({ path: join(outDir, file) });
    return `${file} ${await canvasBox(page, size)}\n`;
  } finally {
    await page.close();
  }
}

const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--force-color-profile=srgb"],
});
try {
  let boxes = "";
  for (const size of Windows) boxes += await takePicture(browser, size);
  writeFileSync(join(outDir, "canvas.txt"), boxes);
} finally {
  await browser.close();
}
