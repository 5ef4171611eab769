#!/usr/bin/env bash
# Starts a program on the current X display, and once a window of it is shown and painted (more
# than one colour on the otherwise black screen) saves a picture of the screen and ends it.
# Usage: screenshot-when-shown.sh SHOT.png WINDOW-NAME|- PROGRAM [ARG...]
# WINDOW-NAME: a part of the window's title, for a program that shows it from another process
# (wine); "-": any window of the program's own process. Gives up after 60 s.
shot=$1 name=$2
shift 2
"$@" & pid=$!
if [ "$name" = - ]; then
    find_window=(xdotool search --onlyvisible --pid "$pid")
else
    find_window=(xdotool search --onlyvisible --name "$name")
fi
deadline=$((SECONDS + 60))
while ((SECONDS < deadline)); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "The program ended before its window was shown." >&2
        exit 1
    fi
    if "${find_window[@]}" >/dev/null 2>&1 && import -window root "$shot" &&
        [ "$(identify -format %k "$shot")" -gt 1 ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        exit 0
    fi
    sleep 0.1
done
echo "No window shown within 60 s." >&2
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 1
