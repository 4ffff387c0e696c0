// The drive C of the player's DOS emulator: the folder that its configuration
// mounts as drive C, so that the editor works on the maps the game sees with
// no option given. DOSBox and its kin keep their configuration in
// ~/.dosbox/*.conf or $XDG_CONFIG_HOME/dosbox/*.conf (on Windows in
// %LOCALAPPDATA%\DOSBox and %LOCALAPPDATA%\DOSBox-X); the [autoexec] section
// runs DOS commands at start, among them "mount c PATH". Used by the drive's
// choice (drive_choice.h) when neither --drive-c nor $ZEB_DRIVE_C names a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace startup {

// The folder of the last "mount c PATH" in an [autoexec] section of the
// configuration text (the command and the drive letter in any case, "c:"
// too, the path quoted or not, "~" for `home`, options such as "-t dir" after
// the path); "mount -u c" takes it back. None when there is no such line or
// its path is not absolute. Text of any form is read without fail.
std::optional<std::string> MountedDriveC(std::string_view config, const std::string& home);

struct EmulatorDrive {
  std::string folder;
  std::string config_file;  // the configuration that mounts it
};

// Looks through the configuration files, newest first, for the first whose
// drive C exists and holds the game's folder zeb\zeb (case ignored). Files
// that cannot be read are passed over. Reads $HOME and $XDG_CONFIG_HOME (on
// Windows %USERPROFILE% and %LOCALAPPDATA%).
std::optional<EmulatorDrive> FindEmulatorDrive();

}  // namespace startup
