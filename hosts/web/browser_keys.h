// The web page's keyboard: turns the DOM's keydown events into DOS key codes
// and keeps them in a bounded queue, by the same rules as the window: keys
// that type no text go through the key table (dos_keys.h) by their
// KeyboardEvent.code, printable characters come from KeyboardEvent.key in
// code page 437. Free of the browser so that its rules can be tested; the
// browser host feeds it from the page's key events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/common/key_queue.h"

namespace hosts {

// A key going down (or repeating), as the page sees it.
struct BrowserKeyEvent {
  std::string_view code;  // KeyboardEvent.code, the physical key: "ArrowUp", "KeyA", "Pause"
  std::string_view key;   // KeyboardEvent.key, UTF-8: "a", "ä", " ", "Enter", "Dead"
  bool ctrl = false;
  bool alt = false;
};

// What became of a key, so that the page knows whether the browser may act on
// it too. The page reads the numbers.
enum class BrowserKeyAction {
  Ignored = 0,           // no DOS code; the browser keeps the key
  Taken = 1,             // codes queued; the browser must not act on the key
  Shared = 2,            // Ctrl+letter: its code queued, the browser's shortcut kept
  ToggleFullscreen = 3,  // Alt+Enter: for the page, not for the program
  CtrlBreak = 4,         // Ctrl+Pause: the queue was emptied
};

class BrowserKeyboard {
 public:
  // Codes the queue holds; a key that does not fit is dropped whole.
  static constexpr std::size_t Capacity = KeyQueue::Capacity;

  BrowserKeyAction OnKeyDown(const BrowserKeyEvent& event);
  std::optional<std::uint8_t> NextCode();
  bool Empty() const { return queue_.Empty(); }

 private:
  KeyQueue queue_;
};

}  // namespace hosts
