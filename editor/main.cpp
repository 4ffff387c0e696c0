#include "editor/main_loop.h"
#include "platform/start.h"

int main(int argc, char** argv) {
  platform::StartPlatform(argc, argv);
  editor::RunEditor();
}
