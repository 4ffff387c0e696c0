/*
 * ZEB map format for the Tiled map editor (1.8 and later): opens and saves
 * the map files of the ZEB level editor (*.map, 1920 numbers, 64 x 30
 * cells) as Tiled maps of 64 x 30 tiles, one tile a field type.
 *
 * Every rule of the format lives in zebmap, which this extension runs with
 * Tiled's Process: opening a .map is `zebmap export MAP -o CACHE/NAME.tmx`
 * and Tiled's own TMX reader on the result; saving is Tiled's own TMX writer
 * into the cache and `zebmap import CACHE/save.tmx -o MAP`. So a map Tiled
 * saves is written by the editor's own writer, and whatever zebmap refuses
 * (a cell that is no field type, another size, a flipped tile...) is refused
 * here with zebmap's own words.
 *
 * zebmap is started directly, with its arguments, never through a shell, so
 * the extension works the same on Linux and on Windows. It is the program
 * named by the environment variable ZEBMAP when that is set, else zebmap
 * (zebmap.exe) in the folder of this file when it is there, else zebmap on
 * the PATH. The tileset picture of an open map stays in the user's cache,
 * ${XDG_CACHE_HOME:-~/.cache}/zeb-tiled/ (on Windows
 * %LOCALAPPDATA%\zeb-tiled\), one folder a map file, because Tiled reads it
 * from there for as long as the map is open.
 *
 * Install: copy this file into Tiled's extensions folder:
 * ~/.config/tiled/extensions/ ($XDG_CONFIG_HOME/tiled/extensions/) on Linux,
 * %LOCALAPPDATA%\Tiled\extensions\ on Windows. On Tiled's command line name
 * the format, since other formats take ".map" too:
 *   tiled --export-map zeb level.tmx level.map
 */
(function () {
  "use strict";

  var ShortName = "zeb";
  // The seed of the pictures of field types 3, 12 and 13, so that a map
  // shows the same tiles each time it is opened.
  var PictureSeed = "1";
  var OnWindows = tiled.platform === "windows";
  // Tiled names the file it is evaluating in __filename only while it does.
  var ThisFile = typeof __filename === "string" ? __filename : "";
  // Tiled's Process.exec: the status when the program could not be started.
  var NotStarted = -1;

  // Tiled shows the text a format's write returns in its window only; on
  // its command line it says "Failed to export map" and no more. So every
  // error also goes to standard error.
  function report(message) {
    console.error("zeb-map-format: " + message);
  }

  // The value of an environment variable, "" when it is not set.
  function environment(name) {
    var process = new Process();
    var value = process.getEnv(name) || "";
    process.close();
    return value;
  }

  // Runs a program with its arguments; returns the exit status (NotStarted
  // when it could not be started) and both outputs.
  function run(program, args) {
    var process = new Process();
    var status = process.exec(program, args, false);
    var result = { status: status, out: process.readStdOut(), err: process.readStdErr() };
    process.close();
    return result;
  }

  // The zebmap to start: ZEBMAP, else the one beside this file, else the
  // name alone, which the system looks up on the PATH.
  function zebmapProgram() {
    var named = environment("ZEBMAP");
    if (named) return named;
    var name = OnWindows ? "zebmap.exe" : "zebmap";
    if (ThisFile) {
      var beside = FileInfo.joinPaths(FileInfo.path(ThisFile), name);
      if (File.exists(beside)) return beside;
    }
    return name;
  }

  // Runs zebmap; an error, with zebmap's own line, when it fails.
  function zebmap(args) {
    var program = zebmapProgram();
    var result = run(program, args);
    if (result.status === NotStarted)
      throw new Error("zebmap was not found: put it on the PATH or set ZEBMAP to its path (" +
                      program + " could not be started)");
    if (result.status !== 0)
      throw new Error(result.err.trim() || "zebmap failed with exit status " + result.status);
    return result.err.trim();
  }

  // The absolute path of a file name as Tiled gives it, which on its command
  // line is relative to the folder it was started in. Tiled reads a map's
  // tileset picture relative to the map file it reads, so every path handed
  // on is absolute.
  function absolute(fileName) {
    if (FileInfo.isAbsolutePath(fileName)) return FileInfo.cleanPath(fileName);
    // Tiled's folder: the canonical path of "." is resolved against it.
    return FileInfo.cleanPath(FileInfo.joinPaths(FileInfo.canonicalPath("."), fileName));
  }

  // A 32-bit FNV-1a hash of the text, as 8 hex digits.
  function hash(text) {
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; ++i) {
      h ^= text.charCodeAt(i);
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return ("0000000" + h.toString(16)).slice(-8);
  }

  // The cache folder of one map file, made when missing: under the user's
  // cache, not a temporary folder, since the picture must outlive the call.
  function cacheFolder(mapFile) {
    var cache = OnWindows ? environment("LOCALAPPDATA") : environment("XDG_CACHE_HOME");
    if (!OnWindows && !cache && environment("HOME"))
      cache = FileInfo.joinPaths(environment("HOME"), ".cache");
    if (!FileInfo.isAbsolutePath(cache))
      throw new Error(OnWindows ? "no cache folder (LOCALAPPDATA is not set)"
                                : "no cache folder (HOME is not set)");
    var folder = FileInfo.joinPaths(cache, "zeb-tiled",
                                    FileInfo.completeBaseName(mapFile) + "-" + hash(mapFile));
    if (!File.exists(folder) && !File.makePath(folder))
      throw new Error(folder + ": the cache folder cannot be made");
    return folder;
  }

  // An error thrown here Tiled shows itself, in its window and on its
  // command line.
  function read(fileName) {
    var mapFile = absolute(fileName);
    var tmx = FileInfo.joinPaths(cacheFolder(mapFile), FileInfo.completeBaseName(mapFile) + ".tmx");
    zebmap(["export", mapFile, "-o", tmx, "--seed", PictureSeed]);
    return tiled.mapFormat("tmx").read(tmx);
  }

  // The map Tiled hands to write is read-only, and zebmap reads every
  // layer format Tiled writes, so it is written as it is, never changed.
  function write(map, fileName) {
    try {
      var mapFile = absolute(fileName);
      var tmx = FileInfo.joinPaths(cacheFolder(mapFile), "save.tmx");
      tiled.mapFormat("tmx").write(map, tmx);
      var warnings = zebmap(["import", tmx, "-o", mapFile]);
      if (warnings) {
        report(warnings);
        tiled.warn(warnings, null);
      }
      return "";
    } catch (e) {
      // zebmap names the file it read, the TMX in the cache; the user knows
      // it as the map being saved.
      var message = e.message.split(tmx).join(mapFile);
      report(message);
      return message;
    }
  }

  tiled.registerMapFormat(ShortName, {
    name: "ZEB map (*.map)",
    extension: "map",
    read: read,
    write: write,
  });
})();
