#!/usr/bin/env bash
# Installs what is missing, builds and starts the tool. Without a display it runs under xvfb-run
# and saves a screenshot of the window.
set -euo pipefail
cd "$(dirname "$0")/.."
extra=()
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || extra=(xvfb xauth imagemagick)
bash tools/deps.sh "${extra[@]}"
cmake --preset default
cmake --build --preset default --target korvix-config
bin=build/default/app/korvix-config
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin"
fi
shot="$PWD/build/korvix-config-screenshot.png"
echo "No display found: starting the tool under xvfb-run; the screenshot goes to $shot"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & pid=$!
    sleep 3
    import -window root "$2"
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true' _ "$bin" "$shot"
echo "Screenshot: $shot"
