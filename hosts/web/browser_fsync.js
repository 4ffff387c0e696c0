// fsync in the page: a file's mount syncs it only when its type offers
// zebSyncFile(stream, done), which answers done(0) or done(errno), at once or
// later (Asyncify suspends the program until then). The folder drive
// (zeb-folder.js) writes a map into the player's folder there, so a save
// fails when the folder does not take it. Every other mount answers at once:
// the browser host stores its drive itself (browser_host.cpp). Emscripten's
// own fsync would sync the whole mount and hand its failure back as a
// success.
mergeInto(LibraryManager.library, {
  fd_sync__sig: "ii",
  fd_sync: function (fd) {
    let stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (typeof FS === "undefined" || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    const sync = stream.node.mount.type.zebSyncFile;
    if (!sync) return 0;
    return Asyncify.handleSleep((wakeUp) => sync(stream, (errno) => wakeUp(errno)));
  },
});
