#!/usr/bin/env bash
# Starts the real window under Xvfb with the AT-SPI bus and reads it as a screen reader does
# (tools/a11y-check.py): every focusable control announced, named and operable, and the four
# keyboard tasks done through AT-SPI alone. Usage: tools/a11y-check.sh [path/to/korvix-config]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh at-spi2-core python3-pyatspi dbus dbus-x11 xvfb xauth openbox
bin=$(realpath "${1:-build/default/app/korvix-config}")
[ -x "$bin" ] || { echo "no $bin: build the korvix-config target first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A settings file of our own, so the save writes nothing of the user's: entries 0 to 15 in
# distinct colours, the index one to one, Graphics View on entry 5.
ini="$work/Halverd.ini"
{
    printf '[ColorTable]\r\n'
    for i in $(seq 0 15); do
        printf '%dColor=%d %d %d\r\n' "$i" $((16 * i + 5)) $((250 - 14 * i)) $(((40 + 29 * i) % 256))
    done
    printf '[ColorTableIndex]\r\n'
    for i in $(seq 0 15); do printf '%dColor=%d\r\n' "$i" "$i"; done
    printf '[Defaults]\r\nForegroundColor=9\r\nBackgroundColor=5\r\n'
} >"$ini"

# The session bus carries the accessibility bus's address; the launcher and the registry start
# on demand, but are started here so that a slow start is not a missing window. A window manager
# makes the window active, as on a desktop, so that the focus moves.
# shellcheck disable=SC2016 # the inner shell expands them
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!
    sleep 1
    /usr/libexec/at-spi2-registryd & registry=$!
    openbox & wm=$!
    sleep 1
    status=0
    /usr/bin/python3 tools/a11y-check.py "$1" "$2" || status=$?
    kill $wm $registry $launcher 2>/dev/null || true
    exit $status' _ "$bin" "$ini"
