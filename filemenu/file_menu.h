// The Esc menu: new map, save under a typed name, load from the list, load the
// autosave, quit with the exit screen. Its texts stand on the prompt line
// below the map area; positions are screen pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace filemenu {

// The save dialogue's name: up to six of the codes "0" (48) to "z" (122); it
// passes over every other key. The web page's uploads take the same names.
constexpr std::size_t MaxNameLength = 6;
constexpr std::uint8_t FirstNameCode = 48;
constexpr std::uint8_t LastNameCode = 122;

// "c:\zeb\zeb\eigene\auto.map": written by every quit, loaded by A.
extern const std::string AutosavePath;

// Shows the menu prompt, reads one key into LastKey and carries out its
// command; any other key is left in LastKey for the main loop. Returns with
// LastKey holding the last key read; Q ends the process instead. A map that
// N, L or A replace unsaved, and a map file's old content that S replaces,
// go into the map history.
void FileMenu();
// Writes 59 blanks over the prompt line's texts at (150, 325).
void ClearPromptLine();
// The quit command's first step: MapGrid into the autosave, after the map
// auto.map held, when it is another, has been kept as autoalt.map. False
// (with a line on standard error) when either could not be written; auto.map
// is then as it was. An autoalt.map replaced by another goes into the map
// history.
bool SaveAutosave();
// Registered as the host's close handler: the autosave, as on quitting; when
// it fails the map goes into the map history and the process ends with exit
// code 1.
void AutosaveOnClose();

}  // namespace filemenu
