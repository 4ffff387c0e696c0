// X11 protocol errors that SDL 2 provokes by itself and must not end the
// program. SDL wakes its own event wait by sending a client message to the
// window over a second X connection; when the window is destroyed (the
// program ends) before the server has handled that message, the server
// answers BadWindow, and Xlib's default handler would then end the process
// with exit code 1 instead of the code the program ends with. Called by the
// window host before SDL opens its X connections.
#pragma once

namespace platform {

// Installs, once, an Xlib error handler that drops BadWindow answers to
// SendEvent and hands every other error to the handler it replaces.
void IgnoreStaleWakeupErrors();

}  // namespace platform
