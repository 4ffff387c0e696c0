// The browser host: the editor in a web page, compiled to WebAssembly with
// emscripten. The page (web/zeb-editor.html) gives it a canvas and its key
// events; the host draws the framebuffer or the text screen into the canvas
// whenever the program is about to wait for a key, and waits for the page's
// next key without running (Asyncify suspends the program until then).
//
// Drive C lives in the browser's storage (IndexedDB): read once at start,
// written back at every key wait after anything on the drive has changed,
// when the process ends and when the page is left. Or drive C is the folder
// the player picked (zeb-folder.js), mirrored into the page's file system:
// the page writes the editor's changes into the folder and takes the
// folder's at every key wait. Leaving the page (reload,
// closing the tab, going elsewhere, or hiding it, after which the browser may
// end it unseen) runs the close handler as closing the window does; a page
// that comes back undoes that autosave and the editor goes on.
#pragma once

#include <memory>

#include "platform/host.h"

namespace hosts {

// Mounts the browser's storage on the drive folder (browser_drive.h) and
// reads the files kept there, with what the page that had the drive before
// wrote as it went away but may not have stored. False when the browser keeps nothing for this
// page; the drive then lasts only as long as the page, and the page says so.
bool MountBrowserDrive();

// Makes the player's folder drive C when the page has one to use: the
// page mirrors it and hands the mirror's root to zeb_use_drive.
void MountFolderDrive();

// The host of the page; `drive_kept` tells whether MountBrowserDrive worked.
std::unique_ptr<platform::Host> MakeBrowserHost(bool drive_kept);

}  // namespace hosts
