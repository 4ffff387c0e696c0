/*
 * Starts each test from reset process state and runs the editor on scripted keys. The endless
 * loops are left by exception: TestHost throws when the keys run out or the program ends, and the
 * catch turns that into the result.
 */
#include "tests/support/editor_fixture.h"

#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "filemenu/file_menu.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/random.h"

namespace testing_support {

namespace {

void ResetProcessState() {
  platform::ResetGraphicsDevice();
  platform::ResetConsole();
  editor::ResetEditorState();
}

}  // namespace

void EditorFixture::SetUp() {
  ResetProcessState();
  platform::SetRandomSource({});
  platform::FixRandomSeed(1);
  platform::SetHost(&host);
  // As the program's entry does: Esc opens the file menu.
  editor::SetFileMenu(filemenu::FileMenu);
}

// The host is a member of the fixture, so the platform must let go of it before it is destroyed.
void EditorFixture::TearDown() {
  platform::SetRandomSource({});
  platform::SetHost(nullptr);
}

int EditorFixture::ContinueWithKeys(const std::string& script) {
  host.Type(script);
  try {
    // Repeats the key read at which the earlier run stopped, before a new pass begins.
    editor::ReadNextKey();
    for (;;) editor::MainLoopPass();
  } catch (const KeysExhausted&) {
    return -1;
  } catch (const ProcessEnded& end) {
    return end.exit_code;
  }
}

int EditorFixture::RunEditorWithKeys(const std::string& script) {
  ResetProcessState();
  host.Type(script);
  try {
    editor::StartUp();
    for (;;) editor::MainLoopPass();
  } catch (const KeysExhausted&) {
    return -1;
  } catch (const ProcessEnded& end) {
    return end.exit_code;
  }
}

}  // namespace testing_support
