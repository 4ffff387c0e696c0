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

  // Runs the editor's start-up, then passes of the main loop until the keys
  // run out; returns the exit code when the program ended, -1 otherwise.
  int RunEditorWithKeys(const std::string& script);
  // Runs passes of the main loop (after StartUp) until the keys run out.
  int ContinueWithKeys(const std::string& script);

  TestHost host;
};

}  // namespace testing_support
