# Sourced by the Windows checks: a fresh Wine prefix of the script's own in $WINEPREFIX, its
# wineserver stopped and the prefix removed when the script ends. Sets $wine and $wineserver, and
# reg() to add a registry value (arguments as for `wine reg add`).
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
reg() { "$wine" reg add "$@" /f >/dev/null; }
