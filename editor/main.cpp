/*
 * Starts the platform, then registers the autosave as close handler before the editor runs.
 */
#include "editor/main_loop.h"
#include "mapfiles/file_menu.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  platform::StartPlatform(argc, argv);
  platform::SetCloseHandler(mapfiles::AutosaveOnClose);
  editor::RunEditor();
}
