// The entry of zeb-window.so (window_module.h).
#include "hosts/sdl/window_module.h"

#include <type_traits>
#include <utility>

#include "hosts/sdl/window_host.h"

// The title is copied and the contents of dumps are moved out, so neither pointer is needed after
// the return, though the caller still owns the DumpRequest object itself.
extern "C" platform::Host* zeb_make_window_host(int scale, bool fullscreen, const char* title,
                                                hosts::DumpRequest* dumps) {
  return hosts::MakeWindowHost(scale, fullscreen, title, std::move(*dumps)).release();
}

// Neither pointer may be null, as each becomes a std::string.
extern "C" void zeb_show_window_message_box(const char* title, const char* text) {
  hosts::ShowWindowMessageBox(title, text);
}

// The entries' types as the start calls them.
static_assert(std::is_same_v<decltype(&zeb_make_window_host), hosts::WindowModuleEntryType>);
static_assert(
    std::is_same_v<decltype(&zeb_show_window_message_box), hosts::WindowMessageBoxEntryType>);
