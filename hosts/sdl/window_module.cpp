// The entry of zeb-window.so (window_module.h).
#include "hosts/sdl/window_module.h"

#include <type_traits>
#include <utility>

#include "hosts/sdl/window_host.h"

extern "C" platform::Host* zeb_make_window_host(int scale, bool fullscreen,
                                                hosts::DumpRequest* dumps) {
  return hosts::MakeWindowHost(scale, fullscreen, std::move(*dumps)).release();
}

// The entry's type as the start calls it.
static_assert(std::is_same_v<decltype(&zeb_make_window_host), hosts::WindowModuleEntryType>);
