// The window host as a part loaded at run time (Linux): zeb-window.so holds
// hosts/sdl/ and is the only part of the program linked to SDL, X11 and ALSA,
// so that the headless editor loads none of them. The editor's start
// (hosts/start.cpp) opens it when a window is asked for and calls its one
// entry; the part takes the platform, hosts/common/ and hostio/ from the
// program, which exports them.
#pragma once

#include "hosts/common/dumps.h"
#include "platform/host.h"

namespace hosts {

// The part's file name; beside the program in the build folder, in
// WindowModuleFolder relative to the program's folder when installed.
inline constexpr char WindowModuleName[] = "zeb-window.so";

// The entry's name and type: MakeWindowHost (window_host.h), the host handed
// over to the caller, who owns it.
inline constexpr char WindowModuleEntry[] = "zeb_make_window_host";
using WindowModuleEntryType = platform::Host* (*)(int scale, bool fullscreen, const char* title,
                                                  DumpRequest* dumps);
// ShowWindowMessageBox (window_host.h): the failure box where the system has
// none of its own.
inline constexpr char WindowMessageBoxEntry[] = "zeb_show_window_message_box";
using WindowMessageBoxEntryType = void (*)(const char* title, const char* text);

}  // namespace hosts
