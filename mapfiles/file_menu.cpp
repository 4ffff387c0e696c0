#include "mapfiles/file_menu.h"

namespace mapfiles {

void FileMenu() {}

}  // namespace mapfiles
