// The browser host's side in the page (browser_host.cpp declares these
// functions): it reaches the page through the object Module.zebPage, which
// the page hands to the module when it creates it: showPicture,
// showTextScreen, bell, waitingForKey, toggleFullscreen, driveStored,
// driveStorage (the database of drive C, opened by the page, or null), and for
// the player's folder startFolderDrive, syncFolder and startFolderSync
// (zeb-folder.js). Pictures are RGBA bytes, row after row, copied out of the
// module's memory. Module.zebWaitingForKey is true while the program waits
// for a key, where every call of the page comes: a file written then cannot
// wait for the folder. The functions that suspend the program (Asyncify) are
// named in the link's ASYNCIFY_IMPORTS (CMakeLists.txt). The bytes' helpers
// are the page's ZebBytes (zeb-bytes.js), loaded before the module.
mergeInto(LibraryManager.library, {
  ShowPictureOnPage: function (rgba, width, height) {
    Module.zebPage.showPicture(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
  },

  // `hidden` is the picture with blinking text hidden; 0 when nothing blinks.
  ShowTextScreenOnPage: function (shown, hidden, width, height) {
    const bytes = width * height * 4;
    Module.zebPage.showTextScreen(HEAPU8.slice(shown, shown + bytes),
      hidden ? HEAPU8.slice(hidden, hidden + bytes) : null, width, height);
  },

  RingBellOnPage: function () {
    Module.zebPage.bell();
  },

  ToggleFullscreenOnPage: function () {
    Module.zebPage.toggleFullscreen();
  },

  // Suspends the program until WakeKeyWait: the page's next key.
  AwaitPageKey: function () {
    return Asyncify.handleAsync(async () => {
      await new Promise((resolve) => {
        Module.zebWakeKeyWait = resolve;
        Module.zebPage.waitingForKey();
      });
    });
  },

  WakeKeyWait: function () {
    const wake = Module.zebWakeKeyWait;
    Module.zebWakeKeyWait = null;
    if (wake) wake();
  },

  // Mounts IndexedDB on the folder, reads what it keeps, puts back what the
  // page that had the drive last logged and may not have stored, and installs
  // the page's ways to the storage; 1 when IndexedDB could be read.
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
  MountDriveStorage__deps: ["$FS", "$IDBFS"],
  MountDriveStorage: function (folder) {
    // All of it inside: Asyncify calls the function again as the program
    // resumes, and only handleAsync knows that it has run already.
    return Asyncify.handleAsync(async () => {
      const root = UTF8ToString(folder);
      const logKey = "zeb-editor-drive-log";
      const bytes = ZebBytes;
      FS.mkdir(root);
      // The page may have opened the database already, while the module's
      // code was compiled.
      const opened = await Module.zebPage.driveStorage(root);
      if (opened && !IDBFS.dbs[root]) IDBFS.dbs[root] = opened;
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

      let stored = new Map();  // what IndexedDB holds, as far as the page knows
      // What the drive has that IndexedDB is not known to hold; null for
      // nothing. (No destructuring here: the module's JavaScript optimizer
      // loses it.)
      const changesOf = (drive) => {
        const log = { folders: [], files: {}, removed: [] };
        let any = false;
        drive.forEach((content, path) => {
          const old = stored.has(path) ? stored.get(path) : null;
          if (content === null && !stored.has(path)) log.folders.push(path);
          else if (content !== null && !bytes.sameBytes(old, content))
            log.files[path] = bytes.textOf(content);
          else return;
          any = true;
        });
        stored.forEach((content, path) => {
          if (content !== null && !drive.has(path)) {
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
          // No room or no local storage: no log, rather than one that is out
          // of date.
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
      // Each change is put back on its own. One that cannot be (a path under
      // a file, a map where a folder is: another page of this origin or an
      // interrupted older version may have written it) is taken out of the
      // log, kept aside under keptKey and told once; the page starts all the
      // same.
      const keptKey = `${logKey}-kept`;
      const applyLog = () => {
        let log = null;
        try { log = JSON.parse(localStorage.getItem(logKey)); } catch (ignored) {}
        if (!log || typeof log !== "object") return;
        const failed = [];
        const kept = { folders: [], files: {}, removed: [] };
        const putBack = (path, change) => {
          try {
            change();
            return true;
          } catch (error) {
            failed.push(`${path} (${error && error.message ? error.message : error})`);
            return false;
          }
        };
        const folders = Array.isArray(log.folders) ? log.folders : [];
        for (const path of folders)
          if (inDrive(path) && !putBack(path, () => FS.mkdirTree(path))) kept.folders.push(path);
        const files = log.files && typeof log.files === "object" ? log.files : {};
        for (const path of Object.keys(files)) {
          if (!inDrive(path) || typeof files[path] !== "string") continue;
          if (!putBack(path, () => {
            FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
            FS.writeFile(path, bytes.bytesOf(files[path]));
          })) kept.files[path] = files[path];
        }
        for (const path of Array.isArray(log.removed) ? log.removed : []) {
          if (!inDrive(path)) continue;
          try { FS.unlink(path); } catch (ignored) {}
        }
        if (failed.length === 0) return;
        log.folders = folders.filter((path) => !kept.folders.includes(path));
        for (const path of Object.keys(kept.files)) delete log.files[path];
        try {
          localStorage.setItem(keptKey, JSON.stringify(kept));
          localStorage.setItem(logKey, JSON.stringify(log));
        } catch (ignored) {}
        err(`zeb-editor: ${failed.length} of the drive's changes kept in this browser could not be ` +
          `put back, and are kept aside in its local storage as ${keptKey}: ${failed.join(", ")}`);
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
  },

  // 1 when the store worked.
  StoreDriveNow: function () {
    return Asyncify.handleAsync(async () => ((await Module.zebSyncDrive()) ? 1 : 0));
  },

  // Starts storing the drive without waiting for it: its log is written
  // before this returns.
  StartStoringDrive: function () {
    Module.zebSyncDrive();
  },

  // The page mirrors the player's folder when it may use it, and hands the
  // mirror to zeb_use_drive.
  StartFolderOnPage: function () {
    return Asyncify.handleAsync(async () => {
      await Module.zebPage.startFolderDrive();
    });
  },

  // Writes what the editor changed into the player's folder and takes the
  // folder's changes; nothing while the folder is not drive C.
  SyncFolderNow: function () {
    return Asyncify.handleAsync(async () => {
      await Module.zebPage.syncFolder();
    });
  },

  // As SyncFolderNow, without waiting: what is still to be written is logged
  // in local storage before this returns.
  StartSyncingFolder: function () {
    Module.zebPage.startFolderSync();
  },

  TellWaitingForKey: function (waiting) {
    Module.zebWaitingForKey = waiting !== 0;
  },
});
