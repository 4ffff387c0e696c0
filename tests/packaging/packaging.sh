#!/usr/bin/env bash
# zeb-editor as a desktop program: the install of a build folder
# (install_tree.sh: file list, desktop entry, metainfo, man pages, icons and
# completions), then the Debian package built from the source
# (deb.sh: lintian, file list, the packaged programs).
#   bash tests/packaging/packaging.sh BUILD_DIR [DEB_OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: tests/packaging/packaging.sh BUILD_DIR [DEB_OUT_DIR]}
bash "$here/install_tree.sh" "$build"
bash "$here/deb.sh" "${2:-$here/../../build/deb}"
