#include "hosts/web/browser_host.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/common/text_screen_image.h"
#include "hosts/common/window_layout.h"
#include "hosts/web/browser_drive.h"
#include "hosts/web/browser_keys.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/drive.h"
#include "platform/graph.h"

// The page's side of the host is the object Module.zebPage, which the page
// hands to the module when it creates it: showPicture, showTextScreen, bell,
// waitingForKey, toggleFullscreen, driveStored, and for the player's folder
// startFolderDrive, syncFolder and startFolderSync (zeb-folder.js). Pictures
// are RGBA bytes, row after row, copied out of the module's memory.
// Module.zebWaitingForKey is true while the program waits for a key, where
// every call of the page comes: a file written then cannot wait for the
// folder.

// clang-format off
// (JavaScript inside.)
EM_JS(void, ShowPictureOnPage, (const std::uint32_t* rgba, int width, int height), {
  Module.zebPage.showPicture(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
});

// `hidden` is the picture with blinking text hidden; 0 when nothing blinks.
EM_JS(void, ShowTextScreenOnPage,
      (const std::uint32_t* shown, const std::uint32_t* hidden, int width, int height), {
  const bytes = width * height * 4;
  Module.zebPage.showTextScreen(HEAPU8.slice(shown, shown + bytes),
                                hidden ? HEAPU8.slice(hidden, hidden + bytes) : null,
                                width, height);
});

EM_JS(void, RingBellOnPage, (), { Module.zebPage.bell(); });

EM_JS(void, ToggleFullscreenOnPage, (), { Module.zebPage.toggleFullscreen(); });

// Suspends the program until WakeKeyWait: the page's next key.
EM_ASYNC_JS(void, AwaitPageKey, (), {
  await new Promise((resolve) => {
    Module.zebWakeKeyWait = resolve;
    Module.zebPage.waitingForKey();
  });
});

EM_JS(void, WakeKeyWait, (), {
  const wake = Module.zebWakeKeyWait;
  Module.zebWakeKeyWait = null;
  if (wake) wake();
});

// Mounts IndexedDB on the folder, reads what it keeps, puts back what the
// page that had the drive last logged and may not have stored, and installs
// the page's ways to the storage:
//   Module.zebSyncDrive() stores the drive: first, at once, it logs in the
//     page's local storage (which the browser writes even while the page
//     goes away) every file that differs from what IndexedDB is known to
//     hold, then it stores in IndexedDB, one transfer after the other, each
//     reported to the page; the log goes once its store is done. It answers
//     with a promise of whether the store worked.
//   Module.zebDriveUnstored() tells whether a store is under way or the
//     drive differs from what IndexedDB is known to hold.
// The fsync of a file on the drive answers at once (browser_fsync.js): a
// store of the whole drive in IndexedDB at each fsync would suspend the
// program, which no call that the page makes while the program waits for a
// key may do (the close handler's writes when the page is left). The host
// stores the drive instead: at every key wait after a change, at the end,
// and when the page is left.
EM_ASYNC_JS(int, MountDriveStorage, (const char* folder), {
  const root = UTF8ToString(folder);
  const logKey = "zeb-editor-drive-log";
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  const mount = FS.lookupPath(root).node.mount;
  const idbfs = mount.type;

  // The drive: its files' bytes and its folders (null) by path.
  const readDrive = () => {
    const drive = new Map();
    const visit = (path) => {
      for (const name of FS.readdir(path)) {
        if (name === "." || name === "..") continue;
        const entry = `${path}/${name}`;
        const mode = FS.stat(entry).mode;
        if (FS.isDir(mode)) {
          drive.set(entry, null);
          visit(entry);
        } else if (FS.isFile(mode)) {
          drive.set(entry, FS.readFile(entry));
        }
      }
    };
    visit(root);
    return drive;
  };
  const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
  // Bytes as text of the character codes 0..255, and back.
  const textOf = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  };
  const bytesOf = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

  let stored = new Map();  // what IndexedDB holds, as far as the page knows
  // What the drive has that IndexedDB is not known to hold; null for nothing.
  // (No destructuring here: the module's JavaScript optimizer loses it.)
  const changesOf = (drive) => {
    const log = { folders: [], files: {}, removed: [] };
    let any = false;
    drive.forEach((bytes, path) => {
      const old = stored.get(path);
      if (bytes === null && !stored.has(path)) log.folders.push(path);
      else if (bytes !== null && (!old || !sameBytes(old, bytes))) log.files[path] = textOf(bytes);
      else return;
      any = true;
    });
    stored.forEach((bytes, path) => {
      if (bytes !== null && !drive.has(path)) {
        log.removed.push(path);
        any = true;
      }
    });
    return any ? log : null;
  };
  let logs = 0;  // logs written
  const writeLog = (drive) => {
    logs += 1;
    const log = changesOf(drive);
    try {
      if (log) localStorage.setItem(logKey, JSON.stringify(log));
      else localStorage.removeItem(logKey);
    } catch (error) {
      // No room or no local storage: no log, rather than one that is out of date.
      try { localStorage.removeItem(logKey); } catch (ignored) {}
    }
    return logs;
  };
  const clearLog = () => {
    try { localStorage.removeItem(logKey); } catch (ignored) {}
  };
  // Only paths inside the drive are put back.
  const inDrive = (path) => typeof path === "string" && path.startsWith(`${root}/`) &&
    !path.split("/").some((part) => part === "." || part === "..");
  const applyLog = () => {
    let log = null;
    try { log = JSON.parse(localStorage.getItem(logKey)); } catch (ignored) {}
    if (!log || typeof log !== "object") return;
    for (const path of Array.isArray(log.folders) ? log.folders : [])
      if (inDrive(path)) FS.mkdirTree(path);
    const files = log.files && typeof log.files === "object" ? log.files : {};
    for (const path of Object.keys(files)) {
      if (!inDrive(path) || typeof files[path] !== "string") continue;
      FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytesOf(files[path]));
    }
    for (const path of Array.isArray(log.removed) ? log.removed : []) {
      if (!inDrive(path)) continue;
      try { FS.unlink(path); } catch (ignored) {}
    }
  };

  const transfer = (reading) => new Promise((resolve) => {
    idbfs.syncfs(mount, reading, (error) => {
      Module.zebPage.driveStored(reading, !error, error ? String(error.message || error) : "");
      resolve(!error);
    });
  });
  let underWay = 0;
  let last = transfer(true);
  const read = await last;
  stored = readDrive();
  if (read) applyLog();
  Module.zebSyncDrive = () => {
    const drive = readDrive();
    const log = writeLog(drive);
    underWay += 1;
    last = last.then(() => transfer(false)).then((ok) => {
      underWay -= 1;
      if (ok) stored = drive;
      if (ok && log === logs) clearLog();
      return ok;
    });
    return last;
  };
  Module.zebDriveUnstored = () => underWay > 0 || changesOf(readDrive()) !== null;
  return read ? 1 : 0;
});

EM_ASYNC_JS(int, StoreDriveNow, (), { return (await Module.zebSyncDrive()) ? 1 : 0; });

// Starts storing the drive without waiting for it: its log is written before
// this returns.
EM_JS(void, StartStoringDrive, (), { Module.zebSyncDrive(); });

// The page mirrors the player's folder when it may use it, and hands the
// mirror to zeb_use_drive.
EM_ASYNC_JS(void, StartFolderOnPage, (), { await Module.zebPage.startFolderDrive(); });

// Writes what the editor changed into the player's folder and takes the
// folder's changes; nothing while the folder is not drive C.
EM_ASYNC_JS(void, SyncFolderNow, (), { await Module.zebPage.syncFolder(); });

// As SyncFolderNow, without waiting: what is still to be written is logged
// in local storage before this returns.
EM_JS(void, StartSyncingFolder, (), { Module.zebPage.startFolderSync(); });

EM_JS(void, TellWaitingForKey, (int waiting), { Module.zebWaitingForKey = waiting !== 0; });
// clang-format on

namespace hosts {
namespace {

std::uint32_t Rgba(std::uint8_t colour) {
  const std::uint32_t rgb = platform::VgaColours[colour & 15];
  // Bytes R, G, B, A in memory, wasm being little-endian.
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

void ToRgba(const std::uint8_t* colours, std::size_t count, std::vector<std::uint32_t>& rgba) {
  rgba.resize(count);
  for (std::size_t i = 0; i < count; ++i) rgba[i] = Rgba(colours[i]);
}

class BrowserHost;
BrowserHost* page_host = nullptr;

class BrowserHost final : public platform::Host {
 public:
  explicit BrowserHost(bool drive_kept) : drive_kept_(drive_kept) { page_host = this; }
  ~BrowserHost() override { page_host = nullptr; }

  bool OpenGraphics() override { return true; }
  void CloseGraphics() override {}
  platform::KeyPress WaitForKey() override;
  bool BreakPending() override { return break_pending_; }
  void Bell() override { RingBellOnPage(); }
  [[noreturn]] void EndProcess(int exit_code) override;

  BrowserKeyAction OnKeyDown(const BrowserKeyEvent& event);
  bool LeavePage();
  bool ComeBack();
  void UseDrive(std::string folder);

 private:
  void Present();
  void StoreDriveIfChanged();
  void StartStore();

  // What the close handler changed on the drive when the page was left.
  struct CloseWrite {
    DriveFiles before;
    DriveFiles after;
  };

  BrowserKeyboard keyboard_;
  bool break_pending_ = false;
  bool drive_kept_;
  // The program is inside WaitForKey: suspended in its wait for the page's
  // next key or in the store before it, where the editor stands between two
  // keys.
  bool in_key_wait_ = false;
  // The close handler runs inside the page's call: nothing may suspend.
  bool closing_ = false;
  std::optional<CloseWrite> left_;  // the page was left and has not come back
  // The drive folder the page switched to while the program was not at a
  // key wait (in a save): taken at the next one.
  std::optional<std::string> next_drive_;
  std::string stored_drive_state_;
  std::vector<std::uint8_t> text_image_;
  std::vector<std::uint32_t> shown_;
  std::vector<std::uint32_t> hidden_;
};

platform::KeyPress BrowserHost::WaitForKey() {
  struct InKeyWait {
    bool& flag;
    explicit InKeyWait(bool& f) : flag(f) {
      flag = true;
      TellWaitingForKey(1);
    }
    ~InKeyWait() {
      flag = false;
      TellWaitingForKey(0);
    }
  } in_key_wait(in_key_wait_);
  if (next_drive_) platform::SetDriveFolder(*std::exchange(next_drive_, std::nullopt));
  for (;;) {
    if (break_pending_) {
      break_pending_ = false;
      return {0, true};
    }
    if (const auto code = keyboard_.NextCode()) return {*code, false};
    Present();
    StoreDriveIfChanged();
    SyncFolderNow();
    // Keys that came while the drive was being stored are read at once. A
    // key that was waited for first sees what the emulator changed in the
    // player's folder meanwhile (a load list, a load).
    if (keyboard_.Empty() && !break_pending_) {
      AwaitPageKey();
      SyncFolderNow();
    }
  }
}

void BrowserHost::EndProcess(int exit_code) {
  Present();
  std::fflush(stdout);
  if (closing_) {
    // The close handler failed inside the page's call, which cannot wait for
    // the store: it is started, and the runtime ends at once, the program's
    // own wait for a key with it.
    StartStore();
    emscripten_force_exit(exit_code);
  }
  StoreDriveIfChanged();
  SyncFolderNow();
  // The page learns of the end through the module's onExit.
  std::exit(exit_code);
}

BrowserKeyAction BrowserHost::OnKeyDown(const BrowserKeyEvent& event) {
  const BrowserKeyAction action = keyboard_.OnKeyDown(event);
  if (action == BrowserKeyAction::Ignored) return action;
  // A key for the program means that the page is in use again.
  ComeBack();
  switch (action) {
    case BrowserKeyAction::Ignored:
      return action;
    case BrowserKeyAction::ToggleFullscreen:
      ToggleFullscreenOnPage();
      return action;
    case BrowserKeyAction::CtrlBreak:
      break_pending_ = true;
      break;
    case BrowserKeyAction::Taken:
    case BrowserKeyAction::Shared:
      break;
  }
  WakeKeyWait();
  return action;
}

// The page is going away, or hidden, where the browser may end it without
// another word: the close handler writes the autosave as when the window
// closes, at once, and the drive is stored. The program stays suspended in
// its key wait. Called by the page while the program waits for a key, so
// the close handler runs between two keys, as in the window; nothing in it
// suspends (fsync stores nothing, EndProcess waits for no store). False when
// the close handler did not run: the page was left already, or the program
// is not at a key wait (it is ending).
bool BrowserHost::LeavePage() {
  if (left_ || !in_key_wait_) return false;
  CloseWrite write{ReadDriveFiles(), {}};
  closing_ = true;
  platform::RunCloseHandler();
  closing_ = false;
  write.after = ReadDriveFiles();
  left_ = std::move(write);
  StartStore();
  return true;
}

// The page is shown again, so the editor goes on as if it had never been
// left: the close handler's autosave is undone, which keeps auto.map and
// autoalt.map what a close or quit makes them (the map of the editor's last
// run, and the one before it), and the drive is stored.
bool BrowserHost::ComeBack() {
  if (!left_) return false;
  UndoDriveChange(left_->before, left_->after);
  left_.reset();
  StartStore();
  return true;
}

// The page's drive switch: at once at a key wait, where the editor stands
// between two keys, else at the next one.
void BrowserHost::UseDrive(std::string folder) {
  if (in_key_wait_)
    platform::SetDriveFolder(folder);
  else
    next_drive_ = std::move(folder);
}

void BrowserHost::Present() {
  if (platform::GraphicsActive()) {
    ToRgba(platform::FrameBuffer(), platform::ScreenWidth * platform::ScreenHeight, shown_);
    ShowPictureOnPage(shown_.data(), platform::ScreenWidth, platform::ScreenHeight);
    return;
  }
  const platform::TextScreen& screen = platform::GetTextScreen();
  RenderTextScreen(screen, true, text_image_);
  ToRgba(text_image_.data(), text_image_.size(), shown_);
  const bool blinking = HasBlinkingText(screen);
  if (blinking) {
    RenderTextScreen(screen, false, text_image_);
    ToRgba(text_image_.data(), text_image_.size(), hidden_);
  }
  ShowTextScreenOnPage(shown_.data(), blinking ? hidden_.data() : nullptr, TextImageWidth,
                       TextImageHeight);
}

// A store that fails is tried again at the next key wait.
void BrowserHost::StoreDriveIfChanged() {
  if (!drive_kept_) return;
  std::string state = DriveState(BrowserDriveFolder);
  if (state == stored_drive_state_) return;
  if (StoreDriveNow()) stored_drive_state_ = std::move(state);
}

void BrowserHost::StartStore() {
  if (drive_kept_) StartStoringDrive();
  StartSyncingFolder();
}

}  // namespace

bool MountBrowserDrive() {
  return MountDriveStorage(platform::DriveFolder().c_str()) != 0;
}

void MountFolderDrive() {
  StartFolderOnPage();
}

std::unique_ptr<platform::Host> MakeBrowserHost(bool drive_kept) {
  return std::make_unique<BrowserHost>(drive_kept);
}

}  // namespace hosts

// What the page calls. Strings are UTF-8; returned strings stay valid until
// the next call of the same function.
extern "C" {

// A keydown event: 0 the key is not the program's, 1 taken (the page stops
// the browser's own action), 2 taken with the browser's shortcut kept, 3
// Alt+Enter, 4 Ctrl-Break.
EMSCRIPTEN_KEEPALIVE int zeb_key_down(const char* code, const char* key, int ctrl, int alt) {
  if (!hosts::page_host) return 0;
  return static_cast<int>(hosts::page_host->OnKeyDown({code, key, ctrl != 0, alt != 0}));
}

// The whole scale factor of a picture in an area, both in device pixels.
EMSCRIPTEN_KEEPALIVE int zeb_picture_scale(int area_w, int area_h, int picture_w, int picture_h) {
  return hosts::LargestWholeScale(area_w, area_h, picture_w, picture_h);
}

// The map files as the load list shows them: one "name<TAB>path" a line.
EMSCRIPTEN_KEEPALIVE const char* zeb_map_files() {
  static std::string lines;
  lines.clear();
  for (const auto& file : hosts::ListMapFiles()) lines += file.name + '\t' + file.path + '\n';
  return lines.c_str();
}

// The page is going away or hidden: 1 when the close handler wrote the
// autosave (BrowserHost::LeavePage). When the close handler fails, the
// runtime ends inside this call (the page hears of it through onExit).
EMSCRIPTEN_KEEPALIVE int zeb_leave_page() {
  return hosts::page_host && hosts::page_host->LeavePage() ? 1 : 0;
}

// Drive C is this folder of the page's file system from now on: the
// browser's storage (browser_drive.h) or the mirror of the player's folder.
// Before the host is made (the start-up) it is taken at once.
EMSCRIPTEN_KEEPALIVE void zeb_use_drive(const char* folder) {
  if (hosts::page_host)
    hosts::page_host->UseDrive(folder);
  else
    platform::SetDriveFolder(folder);
}

// The page is shown again: 1 when the autosave of its leaving was undone.
EMSCRIPTEN_KEEPALIVE int zeb_come_back() {
  return hosts::page_host && hosts::page_host->ComeBack() ? 1 : 0;
}

}  // extern "C"
