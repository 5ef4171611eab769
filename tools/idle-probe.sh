#!/usr/bin/env bash
# Starts the real window on the demonstration prefix under Xvfb with openbox, leaves it alone and
# prints the share of one core that the program, openbox and the X server used meanwhile (from
# the ticks in /proc/PID/stat), and openbox's memory before and after.
# Usage: idle-probe.sh [SECONDS] (default 20). Builds korvix-config when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

if [ -z "${WM_PID:-}" ]; then
    bash tools/deps.sh xvfb openbox x11-utils xdotool
    program=build/default/app/korvix-config
    if [ ! -x "$program" ]; then
        cmake --preset default >/dev/null
        cmake --build --preset default --target korvix-config
    fi
    bash tools/make-demo-prefix.sh "$PWD/build/demo-prefix"
    exec bash tools/under-window-manager.sh bash "$0" "$seconds"
fi

log=$(mktemp)
build/default/app/korvix-config --prefix "$PWD/build/demo-prefix" >"$log" 2>&1 &
app=$!
trap 'kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; rm -f "$log"' EXIT
if ! timeout 30 xdotool search --sync --onlyvisible --name 'Korvix Configuration Tool' \
    >/dev/null; then
    echo "The window did not show:" >&2
    cat "$log" >&2
    exit 1
fi
sleep 2 # the first paints and the window manager's frame are no idle time

# utime + stime of a process, in clock ticks (fields 14 and 15, after the name in parentheses).
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

hz=$(getconf CLK_TCK)
declare -A before
for pid in "$app" "$WM_PID" "$XSERVER_PID"; do
    before[$pid]=$(ticks "$pid")
done
wmMemory=$(rss "$WM_PID")
start=$(date +%s.%N)
sleep "$seconds"
end=$(date +%s.%N)

echo "Idle for ${seconds} s under Xvfb ($DISPLAY) with openbox: share of one core"
for entry in "korvix-config:$app" "openbox:$WM_PID" "Xvfb:$XSERVER_PID"; do
    name=${entry%%:*}
    pid=${entry##*:}
    used=$(($(ticks "$pid") - before[$pid]))
    awk -v n="$name" -v t="$used" -v hz="$hz" -v a="$start" -v b="$end" \
        'BEGIN { printf "  %-14s %6.2f %%  (%d ticks)\n", n, 100 * t / hz / (b - a), t }'
done
echo "  openbox memory: ${wmMemory} KiB before, $(rss "$WM_PID") KiB after"
