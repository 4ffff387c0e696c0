"use strict";
// Drive C as a folder of the player's own (the File System Access API): the
// folder their DOS emulator mounts as drive C, picked with
// showDirectoryPicker. The editor's C++ reads and writes its files at once,
// the folder answers later: so its maps folder (zeb\zeb\eigene, found as the
// drive finds it, made when missing) is mirrored into the module's file
// system under MirrorRoot/NAME, with the real names, and
// - a map the editor saves (S, Q, the autosave) is written into the folder
//   while the save waits (fsync of its temporary, browser_fsync.js), so a
//   save the folder does not take fails as any failed save does;
// - what else changes in the mirror (uploads, a close's autosave taken back)
//   is written at the next key wait, and only over a file that is still as
//   the page last read it;
// - at every key wait the mirror takes what changed in the folder (files the
//   emulator wrote show in the load list), except files the page has still
//   to write;
// - leaving the page cannot wait for the folder: what is still to be written
//   is logged in local storage first, and the next visit with the folder's
//   permission writes it (when the folder's file is still as it was).
// The folder's handle is kept in IndexedDB; after a reload the browser asks
// for its permission again, which needs the player's click.
window.ZebFolderDrive = (() => {
  const MapsPath = ["zeb", "zeb", "eigene"];
  const MirrorRoot = "/folder";
  const HandleDatabase = "zeb-editor-folder";
  const HandleStore = "handles";
  const HandleKey = "drive-c";
  const LogKey = "zeb-editor-folder-log";
  // ReplacingFile's temporary beside its target (platform/replacing_file.cpp):
  // ".NAME.PID.N.tmp".
  const Temporary = /^\.(.+)\.\d+\.\d+\.tmp$/;
  const EIO = 29;  // the module's errno for an input/output error
  const ReadWrite = { mode: "readwrite" };

  function openHandles() {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open(HandleDatabase, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(HandleStore);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
  }

  async function handleRequest(mode, act) {
    const db = await openHandles();
    try {
      return await new Promise((resolve, reject) => {
        const request = act(db.transaction(HandleStore, mode).objectStore(HandleStore));
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    } finally {
      db.close();
    }
  }

  const reasonOf = (error) => (error && error.message) || String(error);
  const { sameBytes, textOf, bytesOf } = window.ZebBytes;
  // What the page knows of a file in the folder: its time and size.
  const baseOf = (file) => (file ? { lastModified: file.lastModified, size: file.size } : null);
  const sameBase = (a, b) => (a === null || b === null ? a === b
    : a.lastModified === b.lastModified && a.size === b.size);
  const lowerAscii = (name) => name.replace(/[A-Z]/g, (c) => c.toLowerCase());

  // The entry of the folder that the drive takes for this name: the one of
  // that name, else the first in byte order that matches ignoring case, else
  // the name as given (platform/dos_files.cpp, MatchEntry).
  async function matchEntry(folder, wanted) {
    let found = null;
    for await (const [name, entry] of folder.entries()) {
      if (name === wanted) return entry;
      if (lowerAscii(name) === lowerAscii(wanted) && (found === null || name < found.name))
        found = entry;
    }
    return found;
  }

  // The maps folder under the drive folder, made where missing: its handle
  // and the names of its path.
  async function mapsFolderOf(root) {
    let folder = root;
    const names = [];
    for (const wanted of MapsPath) {
      const entry = await matchEntry(folder, wanted);
      if (entry && entry.kind !== "directory")
        throw new Error(`${[root.name, ...names, entry.name].join("/")} is a file, not a folder`);
      folder = entry || await folder.getDirectoryHandle(wanted, { create: true });
      names.push(folder.name);
    }
    return { folder, names };
  }

  async function fileHandle(folder, name) {
    try {
      return await folder.getFileHandle(name);
    } catch (error) {
      if (error && (error.name === "NotFoundError" || error.name === "TypeMismatchError"))
        return null;
      throw error;
    }
  }

  // The bytes into the file: createWritable writes into a swap file beside
  // the file and moves it over the file only at close(), so the file is
  // replaced in one step, as the desktop's saves replace theirs, and a write
  // that fails on the way (abort) leaves the old file whole.
  async function writeInto(handle, bytes) {
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
      await writable.close();
    } catch (error) {
      await writable.abort().catch(() => {});
      throw error;
    }
  }

  // Writes the file whole, in one step. A new file is written under a dot
  // name, which no load list shows, and then given its name (move), so that
  // the folder never holds a map of that name that is not whole.
  async function writeWhole(folder, name, bytes) {
    const existing = await fileHandle(folder, name);
    if (existing) {
      await writeInto(existing, bytes);
      return baseOf(await existing.getFile());
    }
    const temporary = `.${name}.zeb`;
    const handle = await folder.getFileHandle(temporary, { create: true });
    try {
      await writeInto(handle, bytes);
      if (typeof handle.move !== "function")
        throw new Error("this browser cannot name a new file in one step");
      await handle.move(name);
    } catch (error) {
      await folder.removeEntry(temporary).catch(() => {});
      throw error;
    }
    return baseOf(await handle.getFile());
  }

  class FolderDrive {
    // report(text, trouble) tells the player; changed() follows every change
    // of what the page shows of the drive.
    constructor(report, changed) {
      this.report = report;
      this.changed = changed;
      this.available = typeof window.showDirectoryPicker === "function";
      this.handle = null;
      this.id = "";
      this.state = "none";  // none, waiting (for permission) or granted
      this.writing = "";  // the name of the file being written
      this.run = null;  // the mirror of the module that runs
      this.queue = Promise.resolve();
      this.ready = this.available ? this.recall() : Promise.resolve();
    }

    get name() {
      return this.handle ? this.handle.name : "";
    }

    // Runs the folder's operations one after the other.
    enqueue(operation) {
      const next = this.queue.then(operation);
      this.queue = next.catch(() => {});
      return next;
    }

    async recall() {
      try {
        const kept = await handleRequest("readonly", (store) => store.get(HandleKey));
        if (!kept) return;
        this.handle = kept.handle;
        this.id = kept.id;
        this.state = await this.handle.queryPermission(ReadWrite) === "granted"
          ? "granted" : "waiting";
      } catch (error) {
        this.report(`The drive folder chosen before cannot be used: ${reasonOf(error)}`, true);
      }
      this.changed();
    }

    // The player's click: the picker, then the folder kept for the next visits.
    async choose() {
      let handle;
      try {
        handle = await window.showDirectoryPicker(ReadWrite);
      } catch (error) {
        if (error && error.name === "AbortError") return false;
        throw error;
      }
      await mapsFolderOf(handle);
      const id = `${Date.now()}-${Math.random()}`;
      await handleRequest("readwrite", (store) => store.put({ handle, id }, HandleKey));
      this.handle = handle;
      this.id = id;
      this.state = "granted";
      this.changed();
      return true;
    }

    // The player's click: the remembered folder's permission asked again.
    async grantAgain() {
      if (!this.handle) return false;
      const granted = await this.handle.requestPermission(ReadWrite) === "granted";
      if (granted) this.state = "granted";
      this.changed();
      return granted;
    }

    // Back to the browser's storage: the folder is forgotten.
    async forget() {
      await this.enqueue(async () => {
        this.run = null;
        this.handle = null;
        this.id = "";
        this.state = "none";
        await handleRequest("readwrite", (store) => store.delete(HandleKey));
      });
      this.changed();
    }

    // Mirrors the folder's maps folder into the module's file system, after
    // writing what the last visit left to write: the mirror's root, or null
    // while no folder may be used.
    async attach(module) {
      await this.ready;
      if (this.state !== "granted") return null;
      return this.enqueue(async () => {
        try {
          const maps = await mapsFolderOf(this.handle);
          const FS = module.FS;
          const root = `${MirrorRoot}/${this.handle.name}`;
          if (FS.analyzePath(root).exists) {
            FS.unmount(root);
          } else {
            FS.mkdirTree(root);
          }
          const type = Object.assign({}, FS.filesystems.MEMFS,
            { zebSyncFile: (stream, done) => this.syncFile(stream, done) });
          FS.mount(type, {}, root);
          const mapsPath = [root, ...maps.names].join("/");
          FS.mkdirTree(mapsPath);
          this.run = { module, FS, root, mapsPath, folder: maps.folder, known: new Map() };
          await this.applyLog();
          await this.refresh();
          return root;
        } catch (error) {
          this.run = null;
          this.report(`The folder ${this.name} cannot be drive C: ${reasonOf(error)}`, true);
          return null;
        }
      });
    }

    // fsync of a file in the mirror. The temporary of a map being saved in
    // the maps folder is written into the folder under its target's name,
    // and the save waits for it; nothing else needs the folder now. A call
    // of the page (the close handler as the page is left, an upload's check)
    // cannot wait: what it wrote goes at the next key wait, logged first.
    syncFile(stream, done) {
      const run = this.run;
      const slash = stream.path.lastIndexOf("/");
      const temporary = Temporary.exec(stream.path.slice(slash + 1));
      if (!run || run.module.zebWaitingForKey || !temporary
        || stream.path.slice(0, slash) !== run.mapsPath) {
        done(0);
        return;
      }
      const bytes = run.FS.readFile(stream.path);
      this.enqueue(() => this.write(run, temporary[1], bytes, true))
        .then((ok) => done(ok ? 0 : EIO));
    }

    // The mirror's files in its maps folder: name -> bytes.
    mirrored(run) {
      const files = new Map();
      for (const name of run.FS.readdir(run.mapsPath)) {
        if (name.startsWith(".")) continue;
        const path = `${run.mapsPath}/${name}`;
        if (run.FS.isFile(run.FS.stat(path).mode)) files.set(name, run.FS.readFile(path));
      }
      return files;
    }

    // What the mirror has that the folder has not, as the page knows it.
    unwritten(run = this.run) {
      if (!run) return [];
      const files = this.mirrored(run);
      const names = new Set([...files.keys(), ...run.known.keys()]);
      const changes = [];
      for (const name of names) {
        const bytes = files.has(name) ? files.get(name) : null;
        const known = run.known.get(name);
        const knownBytes = known ? known.bytes : null;
        if (sameBytes(bytes, knownBytes)) continue;
        changes.push({ name, bytes, base: known ? known.base : null });
      }
      return changes;
    }

    // Logs what is still to be written, at once: the browser keeps local
    // storage even when the page goes away before the folder has it all.
    writeLog(changes) {
      try {
        if (changes.length === 0) {
          localStorage.removeItem(LogKey);
          return;
        }
        const files = {};
        for (const c of changes)
          files[c.name] = { bytes: c.bytes === null ? null : textOf(c.bytes), base: c.base };
        localStorage.setItem(LogKey, JSON.stringify({ id: this.id, files }));
      } catch (error) {
        this.report(`What the folder ${this.name} has still to take could not be noted`
          + ` in this browser: ${reasonOf(error)}`, true);
      }
    }

    // Writes one file into the folder: `explicit` for a map the editor saves,
    // which replaces whatever the folder holds, as a save on the desktop
    // does; any other change only replaces a file still as the page last read
    // it (the folder's own version is taken instead). True once written.
    async write(run, name, bytes, explicit) {
      this.writing = name;
      this.changed();
      try {
        const known = run.known.get(name);
        const handle = await fileHandle(run.folder, name);
        const now = handle ? await handle.getFile() : null;
        if (!explicit && !sameBase(baseOf(now), known ? known.base : null)) {
          this.report(`${name} changed in the folder ${this.name} since this page read it:`
            + " the folder's version stays, the page's was not written.", true);
          await this.take(run, name, now);
          return false;
        }
        if (bytes === null) {
          if (handle) await run.folder.removeEntry(name);
          run.known.delete(name);
        } else {
          const base = await writeWhole(run.folder, name, bytes);
          run.known.set(name, { bytes: bytes.slice(), base });
        }
        return true;
      } catch (error) {
        this.report(`${name} could not be written to the folder ${this.name}`
          + ` (${reasonOf(error)}); the file there is as it was.`, true);
        return false;
      } finally {
        this.writing = "";
        this.changed();
      }
    }

    // The folder's file (null: none) into the mirror.
    async take(run, name, file) {
      const path = `${run.mapsPath}/${name}`;
      if (file === null) {
        if (run.FS.analyzePath(path).exists) run.FS.unlink(path);
        run.known.delete(name);
        return;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      run.FS.writeFile(path, bytes);
      run.known.set(name, { bytes, base: baseOf(file) });
    }

    // The folder's changes into the mirror, but for files still to be written.
    async refresh() {
      const run = this.run;
      if (!run) return;
      const pending = new Set(this.unwritten(run).map((c) => c.name));
      const seen = new Set();
      for await (const [name, entry] of run.folder.entries()) {
        if (entry.kind !== "file" || name.startsWith(".")) continue;
        seen.add(name);
        if (pending.has(name)) continue;
        const file = await entry.getFile();
        const known = run.known.get(name);
        if (!known || !sameBase(known.base, baseOf(file))) await this.take(run, name, file);
      }
      for (const name of [...run.known.keys()])
        if (!seen.has(name) && !pending.has(name)) await this.take(run, name, null);
    }

    // Writes what the mirror has still to give the folder, then takes the
    // folder's changes.
    sync() {
      return this.enqueue(async () => {
        const run = this.run;
        if (!run) return;
        const changes = this.unwritten(run);
        if (changes.length > 0) this.writeLog(changes);
        for (const c of changes) await this.write(run, c.name, c.bytes, false);
        try {
          await this.refresh();
        } catch (error) {
          this.report(`The folder ${this.name} cannot be read: ${reasonOf(error)}`, true);
        }
        if (changes.length > 0) this.writeLog(this.unwritten(run));
        this.changed();
      });
    }

    // The page is going away: logged at once, then written if time allows.
    startSync() {
      this.writeLog(this.unwritten());
      this.sync();
    }

    // What the last visit logged and could not finish, written into the
    // folder where its file is still as that visit read it.
    async applyLog() {
      let log = null;
      try {
        log = JSON.parse(localStorage.getItem(LogKey));
      } catch (ignored) {
        log = null;
      }
      if (!log || log.id !== this.id || typeof log.files !== "object") return;
      const written = [];
      for (const name of Object.keys(log.files)) {
        const entry = log.files[name];
        if (!entry || name.includes("/") || name.startsWith(".")) continue;
        const bytes = typeof entry.bytes === "string" ? bytesOf(entry.bytes) : null;
        const handle = await fileHandle(this.run.folder, name);
        const now = handle ? await handle.getFile() : null;
        const nowBytes = now ? new Uint8Array(await now.arrayBuffer()) : null;
        if (sameBytes(nowBytes, bytes)) continue;
        if (!sameBase(baseOf(now), entry.base || null)) {
          this.report(`${name} changed in the folder ${this.name} after the last visit:`
            + " the folder's version stays, the autosave of that visit was not written.", true);
          continue;
        }
        try {
          if (bytes === null) await this.run.folder.removeEntry(name);
          else await writeWhole(this.run.folder, name, bytes);
          written.push(name);
        } catch (error) {
          this.report(`${name} of the last visit could not be written to the folder`
            + ` ${this.name}: ${reasonOf(error)}`, true);
          return;
        }
      }
      localStorage.removeItem(LogKey);
      if (written.length > 0)
        this.report(`The last visit ended before the folder ${this.name} had all of its`
          + ` writes: ${written.join(", ")} written now.`);
    }
  }

  return FolderDrive;
})();
