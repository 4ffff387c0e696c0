// The Esc menu: new map, save under a typed name, load from the list, load the
// autosave, quit with the exit screen.
#pragma once

namespace mapfiles {

// Shows the menu prompt, reads one key into LastKey and carries out its
// command; any other key is left in LastKey for the main loop.
void FileMenu();

}  // namespace mapfiles
