// Takes the README's picture of the web page: a small level uploaded into the
// maps folder, loaded with Esc L Enter, the cursor moved onto it.
//
//   node screenshot.mjs URL OUT.png
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

const [url, out] = process.argv.slice(2);
const Columns = 64;
const Rows = 30;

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

const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run"],
});
try {
  const page = await browser.newPage({ viewport: { width: 1320, height: 1010 } });
  await page.goto(`${url}?seed=1`);
  await page.waitForFunction(() => document.body.dataset.editor === "waiting");
  await page.setInputFiles("#upload-file", { name: "level1.map", mimeType: "text/plain",
    buffer: levelMap() });
  await page.waitForFunction(() => document.getElementById("map-list").options.length === 1);
  await page.locator("#screen").focus();
  for (const key of ["Escape", "l", "Enter", "ArrowRight", "ArrowRight", "ArrowRight", "ArrowDown",
    "ArrowDown"])
    await page.keyboard.press(key);
  await page.waitForTimeout(300);
  await page.screenshot({ path: out });
} finally {
  await browser.close();
}
