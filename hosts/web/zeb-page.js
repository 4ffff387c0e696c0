"use strict";
// The page around the editor: starts the module (zeb-editor.js) on the
// canvas, hands it the canvas's key events, shows the pictures it presents,
// offers the map files of its maps folder for download and upload, and
// ends the editor as closing its window would when the page is left;
// has the page kept for use with no network (zeb-sw.js). Where there is no
// keyboard, on-screen keys and taps on the canvas give the keys a PC
// keyboard would (body[data-keys] shown or hidden). Drive C is the
// browser's storage, or the player's own folder (zeb-folder.js); the page
// always says which. body[data-drive] is browser or folder,
// body[data-folder-writing] is set while a file goes into the folder.
// body[data-editor] tells where the editor is: blocked (another page has the
// drive), loading, waiting (for a key), busy or ended.
(() => {
  // Blinking text changes every 32 frames of the 70 Hz text mode, as in the
  // window.
  const BlinkPhaseMs = 457;
  const BellHz = 880;
  const BellSeconds = 0.12;
  const BellVolume = 0.05;
  // zeb_key_down's answers (hosts/web/browser_keys.h).
  const KeyIgnored = 0;
  const KeyShared = 2;
  // A held arrow repeats as a PC keyboard's key does: after half a second,
  // 10.9 times a second.
  const RepeatDelayMs = 500;
  const RepeatEveryMs = 92;
  // The messages' box has room for a message of this many characters (the
  // longest the page says, a long file's name and why it was refused), at
  // least two lines, and takes at most this many lines of the room the
  // canvas leaves.
  const MessageChars = 440;
  // The lines of the note of the editor's end, below a message.
  const EndedLines = 2;
  // The messages' font size above the canvas and at its left (CSS pixels),
  // as zeb-page.css has them, and their line height.
  const MessageFontAbove = 14;
  const MessageFontBeside = 12;
  const LineSpacing = 1.4;
  const LeastMessageLines = 2;
  const MostMessageLines = 12;
  // The messages' box at the canvas's left is at least this wide (CSS
  // pixels); its padding, left and right.
  const LeastSideWidth = 200;
  const MessagesPadding = 24;
  const SampleText = "the save dialogue takes no \" \" in a name: typed there, this makes";
  // What the player chose for the on-screen keys: "shown" or "hidden".
  const KeysKey = "zeb-editor-keys";
  // The typing field holds this one character, so that the device's
  // keyboard always has something to delete.
  const TypingRest = " ";
  // The Web Lock held by the page whose editor uses the drive.
  const DriveLock = "zeb-editor-drive";
  // Drive C in the browser's storage (hosts/web/browser_drive.h).
  const BrowserDrive = "/drive_c";
  // The editor's screen in pixels.
  const ScreenWidth = 640;
  const ScreenHeight = 480;

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const stage = document.getElementById("stage");
  const header = document.querySelector("header");
  const mapList = document.getElementById("map-list");
  const messages = document.getElementById("messages");
  const hint = document.getElementById("hint");
  const keptNote = document.getElementById("kept-note");
  const downloadButton = document.getElementById("download");
  const downloadAllButton = document.getElementById("download-all");
  const restoreButton = document.getElementById("restore");
  const keysToggle = document.getElementById("keys-toggle");
  const keysPanel = document.getElementById("keys");
  const typing = document.getElementById("typing");
  const typeKey = document.getElementById("type-key");
  const uploadButton = document.getElementById("upload");
  const uploadFile = document.getElementById("upload-file");
  const status = document.getElementById("status");
  const endedNote = document.getElementById("ended");
  const restartButton = document.getElementById("restart");
  const driveName = document.getElementById("drive-name");
  const folderOpenButton = document.getElementById("folder-open");
  const folderAgainButton = document.getElementById("folder-again");
  const folderLeaveButton = document.getElementById("folder-leave");

  // The module's code, fetched and compiled from the page's start (the
  // page's head begins it) while its scripts load and it waits for the
  // drive's lock; every run of the editor (Start again too) makes its
  // instance of it. Where the server does not say application/wasm, the
  // bytes are compiled once they are in.
  const ModuleCode = "zeb-editor.wasm";
  const begun = window.zebStart;
  const compiledCode = (begun.code || Promise.reject(new Error("not begun")))
    .catch(() => fetch(ModuleCode).then((response) => response.arrayBuffer())
      .then((bytes) => WebAssembly.compile(bytes)));
  // The lock the head asked for and the database it opened, taken by the
  // first start; a later one (Start again) asks anew and opens its own.
  let firstLock = begun.lock;
  let firstStorage = begun.storage;

  let editor = null;  // the module of the editor that runs, or ran last
  let ended = false;
  let blinkTimer = null;
  let audio = null;
  let keyEvents = 0;  // key events the editor took since the page opened
  let troubleAt = -1;  // keyEvents when the last trouble was said
  let usingFolder = false;  // the editor that runs has the player's folder as drive C

  function setState(state) {
    document.body.dataset.editor = state;
  }

  function running() {
    return editor !== null && editor.calledRun && !ended;
  }

  // Calls an export with string arguments placed on the module's stack.
  function callWithStrings(exported, strings, numbers = []) {
    const top = editor.stackSave();
    try {
      const pointers = strings.map((text) => {
        const size = editor.lengthBytesUTF8(text) + 1;
        const pointer = editor.stackAlloc(size);
        editor.stringToUTF8(text, pointer, size);
        return pointer;
      });
      return exported(...pointers, ...numbers);
    } finally {
      editor.stackRestore(top);
    }
  }

  // The canvas as large as the room below the controls (and beside or above
  // the on-screen keys) allows, with the messages' box above it or, where
  // that gives a larger canvas, at its left: a whole number of device
  // pixels per screen pixel where that is at least 2, so that every screen
  // pixel is a sharp square, else the largest size that fits (in full
  // screen: the screen). Sized for the editor's 640 x 480 screen, which the
  // exit screen's 640 x 400 keeps, so that the canvas never moves; the
  // messages' box has room for a message of MessageChars characters and the
  // hint and the note, and takes the room the canvas leaves, so that
  // messages are read whole and nothing of the page scrolls.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    const keysShown = !keysPanel.hidden && !full;
    const viewW = full ? stage.clientWidth : document.documentElement.clientWidth;
    const viewH = full ? stage.clientHeight : window.innerHeight;
    const side = keysShown && viewW > viewH;
    document.body.toggleAttribute("data-keys-side", side);
    const controls = full ? 0 : header.getBoundingClientRect().height;
    keysPanel.style.top = side ? `${controls}px` : "";
    const keysBox = keysShown ? keysPanel.getBoundingClientRect() : { width: 0, height: 0 };
    const areaW = Math.max(0, viewW - (side ? keysBox.width : 0));
    const areaH = Math.max(0, viewH - controls - (keysShown && !side ? keysBox.height : 0));
    // Device pixels per screen pixel in a room of CSS pixels.
    const scaleIn = (w, h) => {
      const deviceW = Math.floor(Math.max(0, w) * ratio);
      const deviceH = Math.floor(Math.max(0, h) * ratio);
      const fit = Math.min(deviceW / ScreenWidth, deviceH / ScreenHeight);
      const whole = editor && editor.calledRun
        ? editor._zeb_picture_scale(deviceW, deviceH, ScreenWidth, ScreenHeight) : Math.floor(fit);
      return whole >= 2 ? whole : fit;
    };
    let scale;
    let left = 0;  // the messages' box's width at the canvas's left; 0: above it
    if (full) {
      scale = scaleIn(areaW, areaH);
    } else {
      const above = Math.ceil(messagesHeight(areaW, MessageFontAbove));
      scale = scaleIn(areaW, areaH - above);
      // As large as the height allows, the width no limit.
      const byHeight = scaleIn(ScreenWidth * 100, areaH);
      const sideWidth = Math.max(LeastSideWidth, areaW - (ScreenWidth * byHeight) / ratio);
      const sideScale = scaleIn(areaW - sideWidth, areaH);
      if (sideScale > scale && messagesHeight(sideWidth, MessageFontBeside) <= areaH) {
        scale = sideScale;
        left = areaW - (Math.floor(ScreenWidth * scale) / ratio);
      }
    }
    const width = Math.floor(ScreenWidth * scale) / ratio;
    const height = Math.floor(ScreenHeight * scale) / ratio;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${Math.floor(canvas.height * scale) / ratio}px`;
    document.body.toggleAttribute("data-messages-side", left > 0);
    stage.style.marginRight = side ? `${keysBox.width}px` : "";
    stage.style.marginLeft = left > 0 ? `${left}px` : "";
    stage.style.height = full ? "" : `${left > 0 ? areaH : height}px`;
    messages.style.marginRight = left > 0 ? "" : stage.style.marginRight;
    messages.style.top = left > 0 ? `${controls}px` : "";
    messages.style.width = left > 0 ? `${left}px` : "";
    const line = MessageFontAbove * LineSpacing;
    messages.style.height = full ? "" : `${left > 0 ? areaH
      : Math.max(messagesHeight(areaW, MessageFontAbove),
        Math.min(areaH - height, MostMessageLines * line))}px`;
  }

  // The height the messages' box needs at this width and font size: a
  // message of MessageChars characters (at least LeastMessageLines lines)
  // and the note of the editor's end, or the hint and the note on the maps
  // kept, whichever is higher. A text takes the lines that its width fills,
  // and one more for the words that do not fill a line.
  let measure = null;
  function messagesHeight(boxWidth, size) {
    measure = measure || document.createElement("canvas").getContext("2d");
    const width = Math.max(1, boxWidth - MessagesPadding);
    const font = getComputedStyle(status).fontFamily;
    const linesOf = (text, textSize) => {
      measure.font = `${textSize}px ${font}`;
      return Math.ceil(measure.measureText(text).width / width) + 1;
    };
    const sample = SampleText.repeat(Math.ceil(MessageChars / SampleText.length))
      .slice(0, MessageChars);
    const message = (Math.max(LeastMessageLines, linesOf(sample, size)) + EndedLines)
      * size * LineSpacing;
    const noteSize = size - 2;
    const notes = (linesOf(hint.innerText, size) * size + linesOf(keptNote.innerText, noteSize)
      * noteSize) * LineSpacing;
    return Math.max(message, notes);
  }

  function setCanvasSize(width, height) {
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    fitCanvas();
  }

  function stopBlinking() {
    if (blinkTimer !== null) clearInterval(blinkTimer);
    blinkTimer = null;
  }

  function imageOf(rgba, width, height) {
    return new ImageData(new Uint8ClampedArray(rgba.buffer), width, height);
  }

  function showPicture(rgba, width, height) {
    stopBlinking();
    setCanvasSize(width, height);
    context.putImageData(imageOf(rgba, width, height), 0, 0);
  }

  // `hidden` is the same screen with its blinking text hidden, or null.
  function showTextScreen(shown, hidden, width, height) {
    stopBlinking();
    setCanvasSize(width, height);
    const frames = [shown, hidden].filter((f) => f !== null).map((f) => imageOf(f, width, height));
    let phase = 0;
    context.putImageData(frames[phase], 0, 0);
    if (frames.length < 2) return;
    blinkTimer = setInterval(() => {
      phase = 1 - phase;
      context.putImageData(frames[phase], 0, 0);
    }, BlinkPhaseMs);
  }

  // A short beep; silent where the browser has no audio.
  function bell() {
    if (typeof AudioContext === "undefined") return;
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = "square";
    tone.frequency.value = BellHz;
    volume.gain.value = BellVolume;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + BellSeconds);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen();
  }

  // `add`: after the trouble said since the last key, if any, rather than
  // instead of it (a failed write into the folder, then the editor's line).
  function say(text, trouble = false, add = false) {
    const after = add && troubleAt === keyEvents && status.classList.contains("trouble");
    status.textContent = after ? `${status.textContent} ${text}` : text;
    status.classList.toggle("trouble", trouble || after);
    if (trouble) troubleAt = keyEvents;
    showingMessage();
  }

  // The hint and the note give way to what the status and the end say.
  function showingMessage() {
    messages.classList.toggle("told", status.textContent !== "" || !endedNote.hidden);
  }

  // The map files as the load list shows them, then under "History" the map
  // history's entries, newest first (hosts/web/browser_maps.cpp): every map
  // the editor let go, kept in this browser's storage. Only between two
  // keys: the editor may be in the middle of a save otherwise.
  function refreshMapList() {
    if (!running() || editor.zebWaitingForKey === false) return;
    const linesOf = (text) => editor.UTF8ToString(text).split("\n").filter((l) => l);
    const lines = linesOf(editor._zeb_map_files());
    const entries = linesOf(editor._zeb_history_entries());
    const chosen = mapList.value;
    const history = document.createElement("optgroup");
    history.label = "History";
    history.replaceChildren(...entries.map((line) => {
      const [time, reason, name, path] = line.split("\t");
      const option = new Option(`${time} ${reason} ${name}`, path, false, path === chosen);
      option.dataset.name = name;
      return option;
    }));
    mapList.replaceChildren(...lines.map((line) => {
      const [name, path] = line.split("\t");
      return new Option(name, path, false, path === chosen);
    }), ...(entries.length > 0 ? [history] : []));
    downloadButton.disabled = lines.length === 0 && entries.length === 0;
    downloadAllButton.disabled = lines.length === 0;
    chooseMap();
  }

  // The chosen entry of the list, and whether it is one of the history's.
  function chosenMap() {
    const option = mapList.selectedOptions[0];
    return option ? { option, inHistory: option.parentElement !== mapList } : null;
  }

  function chooseMap() {
    const chosen = chosenMap();
    restoreButton.disabled = !chosen || !chosen.inHistory;
  }

  // The chosen entry of the history back into the maps folder, under its
  // own name or one the player gives when it has none; a map of that name
  // with other content goes into the history first. Only between two keys.
  function restoreFromHistory() {
    const chosen = chosenMap();
    if (!chosen || !chosen.inHistory || !running() || editor.zebWaitingForKey === false) return;
    const option = chosen.option;
    let name = "";
    let code = option.dataset.name === "-" ? 2
      : callWithStrings(editor._zeb_restore_history, [option.value, name]);
    if (code === 2) {
      name = window.prompt("Restore this map as (1 to 8 letters or digits):", "") || "";
      if (name === "") return;
      code = callWithStrings(editor._zeb_restore_history, [option.value, name]);
    }
    if (code !== 0) return;
    say(`${name === "" ? option.dataset.name : `${name}.map`} is back in the maps folder.`);
    editor.zebSyncDrive();
    if (usingFolder) folder.sync();
    refreshMapList();
    canvas.focus();
  }

  function driveStored(reading, ok, message) {
    if (!ok && reading) say(`This browser keeps no maps for this page (${message}).`, true);
    else if (!ok) say(`The maps could not be stored in this browser: ${message}`, true);
    refreshMapList();
  }

  // The chosen map, or the chosen entry of the history under its file name.
  function download() {
    const chosen = chosenMap();
    if (!chosen || editor === null) return;
    const option = chosen.option;
    const bytes = editor.FS.readFile(option.value);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = chosen.inHistory ? option.value.slice(option.value.lastIndexOf("/") + 1)
      : option.text;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
    canvas.focus();
  }

  // Every map of the maps folder (as the map list has them) in one zip
  // archive, stored byte for byte.
  function downloadAll() {
    if (editor === null || !editor.FS) return;
    const files = [...mapList.querySelectorAll(":scope > option")].map((option) => ({
      name: option.text,
      bytes: editor.FS.readFile(option.value),
      date: new Date(editor.FS.stat(option.value).mtime) }));
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([ZebZip.zipOf(files)], { type: "application/zip" }));
    link.download = "zeb-maps.zip";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
    canvas.focus();
  }

  // An uploaded file goes into the maps folder only when it has a map name
  // the drive takes and the editor's map reader reads a whole map from it
  // (hosts/web/browser_maps.cpp); a map it would replace is replaced only
  // when the user says so. Anything else leaves the maps folder as it was.
  async function upload() {
    const files = [...uploadFile.files];
    uploadFile.value = "";
    const told = [];
    let trouble = false;
    for (const file of files) {
      if (!running()) break;
      const answer = await uploadOne(file);
      if (answer === null) continue;
      told.push(answer.text);
      trouble = trouble || answer.trouble;
    }
    if (told.length === 0) return;
    say(told.join(" "), trouble);
    refreshMapList();
    canvas.focus();
  }

  // One uploaded file: what the page says of it (null: nothing), and
  // whether that is trouble.
  async function uploadOne(file) {
    // A file larger than any map is not even read.
    let bytes = null;
    if (file.size <= editor._zeb_upload_limit()) {
      bytes = new Uint8Array(await file.arrayBuffer());
      if (!running()) return null;
      const buffer = editor._zeb_upload_buffer(bytes.length);  // may grow the memory
      editor.HEAPU8.set(bytes, buffer);
    }
    const size = bytes === null ? file.size : bytes.length;
    const answer = editor.UTF8ToString(callWithStrings(editor._zeb_check_upload, [file.name],
      [size])).split("\t");
    const verdict = answer[0];
    if (verdict === "refused")
      return { text: `${file.name} was not uploaded: ${answer[1]}.`, trouble: true };
    const name = answer[1];
    const path = answer[2];
    if (verdict === "replaces"
      && !window.confirm(`Replace the map ${name} in the maps folder with ${file.name}?`))
      return { text: `${file.name} was not uploaded: ${name} stays as it was.`, trouble: false };
    try {
      editor.FS.writeFile(path, bytes);
    } catch (error) {
      return { text: `${file.name} could not be put into the maps folder`
        + ` (${error.message || error}).`, trouble: true };
    }
    editor.zebSyncDrive();
    if (usingFolder) folder.sync();
    const text = verdict === "replaces" ? `${name} in the maps folder was replaced by ${file.name}.`
      : `${name} is in the maps folder.`;
    return { text, trouble: false };
  }

  // A key for the editor as a keyboard event names it (KeyboardEvent.code
  // and .key): the page's keyboard, the on-screen keys, the device's
  // keyboard and taps all go this one way into the editor's key queue.
  function sendKey(code, key, ctrl = false, alt = false) {
    if (!running()) return KeyIgnored;
    const action = callWithStrings(editor._zeb_key_down, [code, key],
      [ctrl ? 1 : 0, alt ? 1 : 0]);
    if (action === KeyIgnored) return action;
    keyEvents += 1;
    document.body.dataset.keyEvents = String(keyEvents);
    setState("busy");
    return action;
  }

  function onKeyDown(event) {
    if (!running() || event.isComposing) return;
    const action = sendKey(event.code, event.key, event.ctrlKey, event.altKey);
    if (action !== KeyIgnored && action !== KeyShared) event.preventDefault();
  }

  // An on-screen key: pressed as the finger goes down, and an arrow repeats
  // while it is held. The focus stays where it is (the canvas, or the typing
  // field with the device's keyboard open).
  let held = null;  // the key held: { button, timer }
  function release() {
    if (held === null) return;
    clearTimeout(held.timer);
    held.button.classList.remove("held");
    held = null;
  }
  function pressScreenKey(event) {
    const button = event.target.closest(".key");
    if (!button || !button.dataset.code) return;
    event.preventDefault();
    release();
    sendKey(button.dataset.code, button.dataset.key);
    if (!("repeat" in button.dataset)) return;
    button.setPointerCapture(event.pointerId);
    button.classList.add("held");
    const repeat = () => {
      sendKey(button.dataset.code, button.dataset.key);
      held.timer = setTimeout(repeat, RepeatEveryMs);
    };
    held = { button, timer: setTimeout(repeat, RepeatDelayMs) };
  }
  // A key chosen with the keyboard's own Enter or Space (no pointer).
  function clickScreenKey(event) {
    const button = event.target.closest(".key");
    if (button && button.dataset.code && event.detail === 0)
      sendKey(button.dataset.code, button.dataset.key);
  }

  // What the device's keyboard types into the typing field goes in as typed
  // keys: each character added, a Backspace for each one taken away (words
  // that its suggestions change included). Keys with a name of their own
  // (Enter) come as key events.
  let typed = TypingRest;
  let composing = false;
  function restTyping() {
    typing.value = TypingRest;
    typed = TypingRest;
  }
  function onTyping() {
    const now = typing.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) same += 1;
    for (let i = same; i < typed.length; i += 1) sendKey("Backspace", "Backspace");
    for (const c of now.slice(same)) sendKey("", c);
    typed = now;
    if (!composing) restTyping();
  }
  function openTyping() {
    restTyping();
    typing.focus();
  }

  // A tap on the canvas (a finger or a pen; a mouse only focuses it) where
  // the editor waits for a key: the keys that take the cursor to the field,
  // or choose the palette's field type (browser_taps.h).
  function onTap(event) {
    if (event.pointerType === "mouse" || !running()
      || document.body.dataset.editor !== "waiting") return;
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * canvas.width) / box.width);
    const y = Math.floor(((event.clientY - box.top) * canvas.height) / box.height);
    const lines = editor.UTF8ToString(editor._zeb_tap_keys(x, y)).split("\n");
    for (const line of lines.filter((l) => l)) {
      const tab = line.indexOf("\t");
      sendKey(line.slice(0, tab), line.slice(tab + 1));
    }
  }

  function showKeys(shown) {
    keysPanel.hidden = !shown;
    keysToggle.setAttribute("aria-pressed", String(shown));
    document.body.dataset.keys = shown ? "shown" : "hidden";
    fitCanvas();
  }
  function toggleKeys() {
    const shown = keysPanel.hidden;
    try {
      localStorage.setItem(KeysKey, shown ? "shown" : "hidden");
    } catch (ignored) {
      // Not kept for the next visit: the toggle still works now.
    }
    showKeys(shown);
  }
  // Shown at first where the primary pointer is coarse and there is no
  // hovering pointer (a touch screen with no mouse or keyboard), else as the
  // player chose last.
  function keysAtStart() {
    let chosen = null;
    try {
      chosen = localStorage.getItem(KeysKey);
    } catch (ignored) {
      chosen = null;
    }
    if (chosen === "shown" || chosen === "hidden") return chosen === "shown";
    return window.matchMedia("(pointer: coarse) and (hover: none)").matches;
  }

  // Leaving the page ends the editor as closing its window does:
  // the close handler writes the autosave, at once, while the page still
  // runs, and the drive is stored (logged first in local storage, which the
  // browser keeps even when the page is gone before IndexedDB has it all;
  // the next page puts it back). Hidden counts as leaving, since the browser
  // may end a hidden page without another word; shown again, the page undoes
  // that autosave, and the editor goes on.
  function leave() {
    if (!running()) return;
    try {
      if (editor._zeb_leave_page()) refreshMapList();
    } catch (error) {
      // A close handler that fails ends the editor (exit code 1) in the call.
      if (!error || error.name !== "ExitStatus") throw error;
    }
  }

  // A page that the browser is discarding (pagehide, not kept for going
  // back) never comes back, whatever events follow.
  let discarded = false;

  function comeBack() {
    if (running() && !discarded && editor._zeb_come_back()) refreshMapList();
  }

  // Whether leaving now could lose a write: a store under way or changes not
  // stored yet, or a map other than the autosave's, which the close handler
  // would write as the page goes away.
  function writeCouldBeLost() {
    if (editor === null || !editor.calledRun) return false;
    if (editor.zebDriveUnstored && editor.zebDriveUnstored()) return true;
    if (usingFolder && (folder.writing !== "" || folder.unwritten().length > 0)) return true;
    return running() && editor._zeb_map_differs_from_autosave() !== 0;
  }

  let endOfRun = null;  // resolves the promise of the run that goes on

  function finish(text) {
    ended = true;
    setState("ended");
    endedNote.firstChild.textContent = `${text} `;
    endedNote.hidden = false;
    showingMessage();
    uploadButton.disabled = true;
    restartButton.focus();
    if (endOfRun) endOfRun();
    endOfRun = null;
  }

  // One run of the editor, from its start to its end.
  function run() {
    ended = false;
    endedNote.hidden = true;
    showingMessage();
    // Until the drive is read (the editor's first wait for a key).
    uploadButton.disabled = true;
    setState("loading");
    say("");
    const seed = new URLSearchParams(window.location.search).get("seed");
    const module = {
      arguments: seed === null ? [] : ["--seed", seed],
      zebPage: {
        showPicture,
        showTextScreen,
        bell,
        toggleFullscreen,
        driveStored,
        waitingForKey: () => {
          setState("waiting");
          uploadButton.disabled = false;
          refreshMapList();
        },
        startFolderDrive: () => useFolder(module),
        driveStorage: (folder) => {
          const storage = folder === BrowserDrive ? firstStorage : null;
          firstStorage = null;
          return storage || Promise.resolve(null);
        },
        syncFolder: () => (usingFolder ? folder.sync() : Promise.resolve()),
        startFolderSync: () => {
          if (usingFolder) folder.startSync();
        },
      },
      instantiateWasm: (imports, receive) => {
        compiledCode.then((code) => WebAssembly.instantiate(code, imports))
          .then((instance) => receive(instance))
          .catch((error) => finish(`The editor could not start (${error.message || error}).`));
        return {};
      },
      printErr: (line) => say(line, true, true),
      onExit: (code) => finish(code === 0 ? "The editor has ended."
        : `The editor has ended (exit code ${code}).`),
      onAbort: (what) => finish(`The editor stopped after an error (${what}).`),
    };
    editor = module;
    usingFolder = false;
    showDrive();
    const whenEnded = new Promise((resolve) => { endOfRun = resolve; });
    createZebEditor(module).then(() => fitCanvas());
    canvas.focus();
    return whenEnded;
  }

  // The drive in use, said on the page, and the controls for the folder.
  function showDrive() {
    const writing = usingFolder && folder.writing !== "" ? ` (writing ${folder.writing})` : "";
    const waiting = folder.state === "waiting"
      ? `; the folder ${folder.name} waits for your permission` : "";
    driveName.textContent = usingFolder ? `Drive C: the folder ${folder.name}${writing}`
      : `Drive C: this browser's storage${waiting}`;
    driveName.title = usingFolder ? "Leaving the page writes the autosave into the folder;"
      + " when the browser ends the page before the folder has it all, the next visit with"
      + " this folder finishes it." : "";
    document.body.dataset.drive = usingFolder ? "folder" : "browser";
    document.body.dataset.folderWriting = writing === "" ? "" : "1";
    folderOpenButton.hidden = !folder.available;
    folderAgainButton.hidden = folder.state !== "waiting";
    folderAgainButton.textContent = `Use drive folder ${folder.name} again`;
    folderLeaveButton.hidden = !usingFolder;
  }

  // The player's folder as drive C of the editor that runs, when it may be
  // used; else (and until then) the browser's storage stays drive C.
  async function useFolder(module) {
    if (module === null || editor !== module || !module.FS || ended) return;
    const root = await folder.attach(module);
    if (root === null || editor !== module || ended) return;
    callWithStrings(module._zeb_use_drive, [root]);
    usingFolder = true;
    showDrive();
    refreshMapList();
  }

  async function chooseFolder() {
    try {
      if (await folder.choose()) await useFolder(editor);
    } catch (error) {
      say(`That folder cannot be drive C: ${error.message || error}`, true);
    }
    canvas.focus();
  }

  async function grantFolderAgain() {
    try {
      if (await folder.grantAgain()) await useFolder(editor);
      else say(`The folder ${folder.name} may not be used: this browser's storage stays drive C.`);
    } catch (error) {
      say(`The folder ${folder.name} cannot be used: ${error.message || error}`, true);
    }
    canvas.focus();
  }

  // Back to the browser's storage, once the folder has all that was written.
  async function leaveFolder() {
    if (usingFolder) await folder.sync();
    if (usingFolder && folder.unwritten().length > 0) {
      say(`The folder ${folder.name} does not take ${folder.unwritten().map((c) => c.name)
        .join(", ")} yet: it stays drive C.`, true);
      return;
    }
    if (running()) callWithStrings(editor._zeb_use_drive, [BrowserDrive]);
    usingFolder = false;
    await folder.forget();
    refreshMapList();
    canvas.focus();
  }

  const folder = new ZebFolderDrive((text, trouble) => say(text, trouble, true), () => {
    showDrive();
    refreshMapList();
  });

  // Every page of this editor in the browser shares one drive in the
  // browser's storage, and each writes back its own copy of it whole: so one
  // editor runs at a time, the others wait for the drive.
  async function start() {
    stopBlinking();
    endedNote.hidden = true;
    setCanvasSize(640, 480);
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (!navigator.locks) {
      await run();
      return;
    }
    const release = await (firstLock || begun.tryLock());
    firstLock = null;
    if (release !== null) {
      try {
        await run();
      } finally {
        release();
      }
      return;
    }
    setState("blocked");
    say("The editor is open in another tab of this browser;"
      + " it starts here once that one has ended.");
    await navigator.locks.request(DriveLock, () => run());
  }

  // The program's end reaches the page as an ExitStatus thrown through its
  // last key wait; the page has heard of it through onExit already.
  window.addEventListener("unhandledrejection", (event) => {
    if (event.reason && event.reason.name === "ExitStatus") event.preventDefault();
  });
  window.addEventListener("beforeunload", (event) => {
    if (!writeCouldBeLost()) return;
    event.preventDefault();
    event.returnValue = "";
  });
  window.addEventListener("pagehide", (event) => {
    discarded = !event.persisted;
    leave();
  });
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) comeBack();
  });
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") leave();
    else comeBack();
  });
  canvas.addEventListener("keydown", onKeyDown);
  canvas.addEventListener("pointerdown", () => canvas.focus());
  downloadButton.addEventListener("click", download);
  downloadAllButton.addEventListener("click", downloadAll);
  restoreButton.addEventListener("click", restoreFromHistory);
  mapList.addEventListener("change", chooseMap);
  canvas.addEventListener("pointerup", onTap);
  keysPanel.addEventListener("pointerdown", pressScreenKey);
  keysPanel.addEventListener("click", clickScreenKey);
  for (const end of ["pointerup", "pointercancel", "lostpointercapture"])
    keysPanel.addEventListener(end, release);
  typeKey.addEventListener("click", openTyping);
  typing.addEventListener("keydown", onKeyDown);
  typing.addEventListener("input", onTyping);
  typing.addEventListener("compositionstart", () => { composing = true; });
  typing.addEventListener("compositionend", () => {
    composing = false;
    onTyping();
  });
  keysToggle.addEventListener("click", toggleKeys);
  uploadButton.addEventListener("click", () => uploadFile.click());
  uploadFile.addEventListener("change", upload);
  restartButton.addEventListener("click", start);
  folderOpenButton.addEventListener("click", chooseFolder);
  folderAgainButton.addEventListener("click", grantFolderAgain);
  folderLeaveButton.addEventListener("click", leaveFolder);
  window.addEventListener("resize", fitCanvas);
  document.addEventListener("fullscreenchange", fitCanvas);
  new ResizeObserver(fitCanvas).observe(header);
  new ResizeObserver(fitCanvas).observe(keysPanel);
  showKeys(keysAtStart());
  // The service worker keeps the page's files, for use with no network
  // (zeb-sw.js); without one, the page needs the network each time.
  if (navigator.serviceWorker) {
    navigator.serviceWorker.register("zeb-sw.js").catch((error) =>
      console.warn(`The page is not kept for use offline: ${error.message || error}`));
  }
  start();
})();
