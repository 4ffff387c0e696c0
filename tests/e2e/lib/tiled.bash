# Debian's tiled for the end-to-end scripts: offscreen, with a throw-away
# home under $work whose tiled.conf turns off the update check and news, and
# without a network where one can be taken away (`offline`, a command prefix).
# Source after setting `work` and defining `fail`.
command -v tiled > /dev/null && command -v tmxrasterizer > /dev/null ||
  fail "Debian's tiled is not installed (scripts/install-deps.sh installs it)"
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/home/run" XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$XDG_CONFIG_HOME/mapeditor.org" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Install]\nCheckForUpdates=false\nDisplayNews=false\n' > "$XDG_CONFIG_HOME/mapeditor.org/tiled.conf"
offline=()
unshare -n true 2> /dev/null && offline=(unshare -n)
