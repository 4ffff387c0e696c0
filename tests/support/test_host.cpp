/*
 * Serves scripted keys in order and throws when a test has left none in the queue.
 */
#include "tests/support/test_host.h"

#include <gtest/gtest.h>

#include "hosts/headless/key_script.h"

namespace testing_support {

platform::KeyPress TestHost::WaitForKey() {
  if (keys.empty()) throw KeysExhausted{};
  const platform::KeyPress key = keys.front();
  keys.pop_front();
  ++keys_read;
  return key;
}

void TestHost::Type(const std::string& script) {
  std::string error;
  const auto parsed = hosts::ParseKeyScript(script, error);
  if (!parsed) {
    ADD_FAILURE() << "bad key script in test: " << error;
    return;
  }
  // Appended, so keys still waiting from an earlier script are read first.
  keys.insert(keys.end(), parsed->begin(), parsed->end());
}

}  // namespace testing_support
