// An in-process host for the unit tests: keys from a list, the bell counted,
// and the end of the process thrown as an exception so that a test can look
// at the screens afterwards.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"

namespace testing_support {

// Thrown when the program asks for a key and the test has given none left.
struct KeysExhausted {};
// Thrown when the program ends the process.
struct ProcessEnded {
  int exit_code;
};

class TestHost final : public platform::Host {
 public:
  bool OpenGraphics() override { return graphics_available; }
  void CloseGraphics() override { ++graphics_closed; }
  platform::KeyPress WaitForKey() override;
  bool BreakPending() override { return break_pending; }
  void Bell() override { ++bells; }
  [[noreturn]] void EndProcess(int exit_code) override { throw ProcessEnded{exit_code}; }

  // Queues the keys of a key script (see hosts/headless/key_script.h).
  void Type(const std::string& script);
  std::size_t KeysLeft() const { return keys.size(); }

  std::deque<platform::KeyPress> keys;
  bool graphics_available = true;
  bool break_pending = false;
  int bells = 0;
  int graphics_closed = 0;
  int keys_read = 0;
};

}  // namespace testing_support
