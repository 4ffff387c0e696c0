// zeb-editor's entry: the platform's start (the command line, the drive, the
// host), then the file menu registered for Esc and the autosave for a close,
// then the editor, which never returns. The web page is built from it too.
#include "editor/main_loop.h"
#include "filemenu/file_menu.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  platform::StartPlatform(argc, argv);
  platform::SetCloseHandler(filemenu::AutosaveOnClose);
  editor::SetFileMenu(filemenu::FileMenu);
  editor::RunEditor();
}
