// The browser host: the editor in a web page, compiled to WebAssembly with
// emscripten. The page (web/zeb-editor.html) gives it a canvas and its key
// events; the host draws the framebuffer or the text screen into the canvas
// whenever the program is about to wait for a key, and waits for the page's
// next key without running (Asyncify suspends the program until then).
//
// Drive C lives in the browser's storage (IndexedDB): read once, after the
// first screen is shown, written back at every key wait after anything on
// the drive has changed, when the process ends and when the page is left.
// Or drive C is the folder the player picked (zeb-folder.js), mirrored into
// the page's file system: the page writes the editor's changes into the
// folder and takes the folder's at every key wait. Leaving the page (reload,
// closing the tab, going elsewhere, or hiding it, after which the browser may
// end it unseen) runs the close handler as closing the window does; a page
// that comes back undoes that autosave and the editor goes on.
#pragma once

#include <memory>

#include "platform/host.h"

namespace hosts {

// The host of the page. Drive C is mounted at its first wait for a key,
// after it has shown the editor's first screen, which needs nothing from the
// drive: the browser's storage is read (with what the page that had the
// drive before wrote as it went away but may not have stored), the player's
// folder made drive C when the page has one to use (the page mirrors it and
// hands the mirror's root to zeb_use_drive), and the maps folder made. When
// the browser keeps nothing for this page, the drive lasts only as long as
// the page, and the page says so.
std::unique_ptr<platform::Host> MakeBrowserHost();

}  // namespace hosts
