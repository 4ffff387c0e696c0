// The X11 errors the window host answers itself. First, protocol errors that
// SDL 2 provokes by itself and must not end the program. SDL wakes its own event wait by sending a
// client message to the window over a second X connection; when the window is destroyed (the
// program ends) before the server has handled that message, the server
// answers BadWindow, and Xlib's default handler would then end the process
// with exit code 1 instead of the code the program ends with. Called by the
// window host before SDL opens its X connections.
#pragma once

namespace hosts {

// Installs, once, an Xlib error handler that drops BadWindow answers to
// SendEvent and hands every other error to the handler it replaces.
void IgnoreStaleWakeupErrors();

// A lost connection to the X server (the server ended, a remote desktop
// connection dropped): Xlib calls `handler` with the display's name, from whichever
// thread found the connection dead, and the handler must end the process
// without another X or SDL call (Xlib's own answer, exit(), would run
// destructors that wait for ever on the dead connection). Should a second
// thread find it too, it waits there until the first has ended the process.
// Called by the window host once SDL has opened the display.
using LostDisplayHandler = void (*)(const char* display_name);
void OnLostDisplay(LostDisplayHandler handler);

}  // namespace hosts
