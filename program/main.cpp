// zeb-editor's entry: the platform's start (the command line, the drive, the
// host), then the file menu registered for Esc, the autosave for a close and
// the map history for Ctrl-Break, the map named on the command line read,
// then the editor, which shows that map after its start-up and never
// returns. The web page is built from it too.
#include "editor/main_loop.h"
#include "filemenu/editor_map.h"
#include "filemenu/file_menu.h"
#include "filemenu/load_list.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  platform::StartPlatform(argc, argv);
  platform::SetCloseHandler(filemenu::AutosaveOnClose);
  platform::SetBreakHandler(filemenu::KeepOnBreak);
  editor::SetFileMenu(filemenu::FileMenu);
  filemenu::ReadStartMap();
  editor::RunEditor(filemenu::ShowStartMap);
}
