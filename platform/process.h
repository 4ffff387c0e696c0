// Ending the process from anywhere in the program: the host writes its dumps
// and exits with the code. Called by the graphics start-up on failure and by
// the quit command.
#pragma once

namespace platform {

[[noreturn]] void Halt(int exit_code);

}  // namespace platform
