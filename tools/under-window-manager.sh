#!/usr/bin/env bash
# Runs a command on a display of its own with a window manager, as a desktop has one: Xvfb on a
# free display and openbox on it. The command gets DISPLAY, QT_QPA_PLATFORM=xcb and the process
# ids of the two as XSERVER_PID and WM_PID; its exit status is this script's.
# Usage: under-window-manager.sh COMMAND [ARGS...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
for program in Xvfb openbox xprop; do
    command -v "$program" >/dev/null || { echo "$program is missing (bash tools/deps.sh xvfb openbox x11-utils)" >&2; exit 2; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The X server takes a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
XSERVER_PID=$!
pids+=("$XSERVER_PID")
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
WM_PID=$!
pids+=("$WM_PID")
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "openbox did not start:" >&2; cat "$work/openbox.log" >&2; exit 1; }

export XSERVER_PID WM_PID QT_QPA_PLATFORM=xcb
"$@"
