// The window's keyboard: turns the key presses and the typed text that SDL
// reports into DOS key codes and keeps them in a bounded queue. Keys that do
// not type text go through the key table (dos_keys.h) by their SDL scancode
// name; typed text becomes code page 437. Free of SDL so that its rules can
// be tested; the window host feeds it from its event loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/common/key_queue.h"
#include "platform/dos_keys.h"

namespace hosts {

// A key going down (or repeating), as the window host sees it.
struct KeyDown {
  std::string_view scancode_name;  // SDL_GetScancodeName, e.g. "Up", "Return", "Pause"
  char letter = 0;                 // 'a'..'z' as the current layout labels the key; 0 for none
  bool ctrl = false;
  bool alt = false;
};

// What a key asks of the window host itself rather than of the program.
enum class KeyCommand { None, ToggleFullscreen, CtrlBreak };

class WindowKeyboard {
 public:
  // Codes the queue holds; a key that does not fit is dropped whole.
  static constexpr std::size_t Capacity = KeyQueue::Capacity;

  KeyCommand OnKeyDown(const KeyDown& key);
  // The text that SDL reports after a key; printable characters in UTF-8.
  void OnTextInput(std::string_view utf8);
  // Called when the window host has taken every event SDL had: an Alt+letter
  // or keypad key whose text has not come by then is delivered as that key.
  void EndOfEvents();

  std::optional<std::uint8_t> NextCode();
  // Empties the queue (Ctrl-Break empties the keyboard buffer).
  void Clear();

 private:
  void DeliverPending();

  KeyQueue queue_;
  // An Alt+letter waits for the text SDL sends after it: the same letter
  // means Alt+letter, another character is what AltGr typed on this layout.
  char pending_alt_letter_ = 0;
  // A keypad digit or dot waits for its text too: text means NumLock is on
  // and the text is the key; none means it is the grey key of this entry.
  // Its text is the one sure sign, as SDL may learn of a NumLock press late.
  std::optional<platform::DosKey> pending_keypad_;
};

}  // namespace hosts
