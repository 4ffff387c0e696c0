#include "tests/support/editor_fixture.h"

#include "editor/editor_state.h"
#include "editor/main_loop.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/random.h"

namespace testing_support {

void EditorFixture::SetUp() {
  platform::ResetGraphicsDevice();
  platform::ResetConsole();
  platform::SetRandomSource({});
  platform::FixRandomSeed(1);
  editor::ResetEditorState();
  platform::SetHost(&host);
}

void EditorFixture::TearDown() {
  platform::SetRandomSource({});
  platform::SetHost(nullptr);
}

int EditorFixture::ContinueWithKeys(const std::string& script) {
  host.Type(script);
  try {
    for (;;) editor::MainLoopPass();
  } catch (const KeysExhausted&) {
    return -1;
  } catch (const ProcessEnded& end) {
    return end.exit_code;
  }
}

int EditorFixture::RunEditorWithKeys(const std::string& script) {
  try {
    editor::StartUp();
  } catch (const ProcessEnded& end) {
    return end.exit_code;
  }
  return ContinueWithKeys(script);
}

}  // namespace testing_support
