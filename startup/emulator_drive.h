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
#include <vector>

namespace startup {

// The folder of the last "mount c PATH" in an [autoexec] section of the
// configuration text (the command and the drive letter in any case, "c:"
// too, the path quoted or not, "~" for `home`, options such as "-t dir" after
// the path); "mount -u c" takes it back. None when there is no such line or
// its path is not absolute. Text of any form is read without fail.
std::optional<std::string> MountedDriveC(std::string_view config, const std::string& home);

// Why the drive C of the configuration text is not the game's, or empty when
// it is: no mount of drive C, a path that is not absolute, a folder that
// does not exist or one without zeb\zeb (case ignored). `folder` is set to
// the path mounted, where there is one.
std::string GameDriveProblem(std::string_view config, const std::string& home, std::string& folder);

struct EmulatorDrive {
  std::string folder;
  std::string config_file;  // the configuration that mounts it
};

// A configuration the search read and did not take, and why.
struct PassedOver {
  std::string config_file;
  std::string reason;  // GameDriveProblem's
};

struct EmulatorSearch {
  std::optional<EmulatorDrive> drive;
  std::vector<PassedOver> passed_over;  // newest first, all newer than the drive's
};

// Looks through the configuration files, newest first, for the first whose
// drive C exists and holds the game's folder zeb\zeb (case ignored), and
// keeps those passed over on the way. A file that cannot be read is one
// without a mount. Reads $HOME and $XDG_CONFIG_HOME (on Windows
// %USERPROFILE% and %LOCALAPPDATA%).
EmulatorSearch SearchEmulatorDrive();

}  // namespace startup
