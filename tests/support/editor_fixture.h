// A fixture that puts the device, the console, the random generator and the
// editor state back to their state at process start and installs a TestHost.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/screen.h"
#include "tests/support/test_host.h"

namespace testing_support {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the editor as a fresh process (device, console and editor state as at
  // process start): start-up, then passes of the main loop until the keys run
  // out. Returns the exit code when the program ended, -1 otherwise.
  int RunEditorWithKeys(const std::string& script);
  // After a run that used up its keys at the main loop's key read: goes on
  // from that read with more keys, until they run out too.
  int ContinueWithKeys(const std::string& script);

  TestHost host;
};

}  // namespace testing_support
