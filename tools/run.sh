#!/usr/bin/env bash
# Installs what is missing, builds and starts the tool. Without a Wine prefix that holds a Korvix
# host it starts the tool on a demonstration prefix under build/ (tools/make-demo-prefix.sh).
# Without a display it runs under xvfb-run and saves a screenshot of the window.
set -euo pipefail
cd "$(dirname "$0")/.."
extra=()
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || extra=(xvfb xauth imagemagick xdotool)
bash tools/deps.sh "${extra[@]}"
cmake --preset default
cmake --build --preset default --target korvix-config
bin=build/default/app/korvix-config

# The tool finds the host as it always does; the demonstration prefix is an ordinary one.
prefix=${WINEPREFIX:-$HOME/.wine}
args=()
if ! grep -qis '^\[Software\\\\\(Wow6432Node\\\\\)\?Halverd\\\\' "$prefix/system.reg"; then
    demo="$PWD/build/demo-prefix"
    bash tools/make-demo-prefix.sh "$demo"
    echo "No Wine prefix with a Korvix host found in $prefix."
    echo "Starting the tool on the demonstration prefix $demo (made by tools/make-demo-prefix.sh)."
    args=(--prefix "$demo")
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin" "${args[@]}"
fi
shot="$PWD/build/korvix-config-screenshot.png"
echo "No display found: starting the tool under xvfb-run; the screenshot goes to $shot"
# The picture is taken once the tool's window is shown and painted: a first start, with a new
# HOME, can take seconds longer than the next.
xvfb-run -a -s "-screen 0 1024x768x24" \
    bash tools/screenshot-when-shown.sh "$shot" - "$bin" "${args[@]}"
echo "Screenshot: $shot"
