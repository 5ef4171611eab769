#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's own qt6-base source, only what the window
# needs (QtCore, QtGui, QtWidgets, QtTest, the windows platform plugin and the Windows styles),
# and installs it into a cache folder outside the checkout. Does nothing when that cache is complete.
#
#   bash tools/windows-qt.sh          # build the cache if needed; prints the cache folder last
#   bash tools/windows-qt.sh --path   # print the cache folder; exit 1 if it is not complete
#
# The host tools (moc, rcc, uic) come from qt6-base-dev-tools, so the source version is the one of
# that package: both must be the same Qt. About 1,050 build steps, half an hour on two idle cores.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvix
host_version() { dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true; }
version=$(host_version)
upstream=${version%%+*}
prefix=$cache/qt-${upstream:-unknown}-mingw64
stamp=$prefix/.complete

complete() { [ -n "$version" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; }

if [ "${1:-}" = --path ]; then
    complete || exit 1
    echo "$prefix"
    exit 0
fi

if complete; then
    echo "Qt for Windows is ready: $prefix"
    echo "$prefix"
    exit 0
fi

bash "$here/tools/deps.sh" qt6-base-dev-tools dpkg-dev g++-mingw-w64-x86-64-posix
version=$(host_version)
upstream=${version%%+*}
prefix=$cache/qt-$upstream-mingw64
stamp=$prefix/.complete
src=$cache/qt-$upstream-src
build=$cache/qt-$upstream-build
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

echo "== Qt $version for Windows: source"
if [ ! -f "$src/.extracted" ]; then
    # apt-get source needs a deb-src entry; add one beside Debian's own entries if none is there.
    if ! apt-get source --print-uris -qq "qt6-base=$version" >/dev/null 2>&1; then
        echo "Adding a deb-src entry: /etc/apt/sources.list.d/korvix-deb-src.sources"
        $sudo tee /etc/apt/sources.list.d/korvix-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        $sudo apt-get update -qq
    fi
    rm -rf "$src" "$src.download"
    mkdir -p "$src.download"
    (cd "$src.download" && apt-get source -qq --download-only "qt6-base=$version")
    dpkg-source -q -x "$src.download"/qt6-base_*.dsc "$src" >/dev/null
    # dpkg-source also leaves a copy of the upstream tarball beside the source folder.
    rm -rf "$src.download" "$cache"/qt6-base_*.orig.tar.*
    touch "$src/.extracted"
fi

echo "== Qt $version for Windows: configure"
if [ ! -f "$build/build.ninja" ]; then
    rm -rf "$build"
    mkdir -p "$build"
    # Left out: what the window does not use. tabletevent: the DFSG source lacks the wintab
    # headers. direct2d and directwrite3: 6.4's windows plugin refers to the DirectWrite font
    # database when directwrite3 alone is on, but Gui compiles it only with direct2d too; with
    # both off the plugin uses the GDI font database, which is 6.4's default anyway.
    (cd "$build" && "$src/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
        -release -shared -nomake tests -nomake examples \
        -no-opengl -no-dbus -no-icu -no-feature-sql -no-feature-network -no-feature-xml \
        -no-feature-printsupport -no-feature-concurrent -no-feature-testlib_selfcover \
        -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3 \
        -qt-pcre -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz \
        -- -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-compilers.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$cache/qt-configure.log" 2>&1 || {
        tail -n 40 "$cache/qt-configure.log"
        echo "configure failed; the whole log: $cache/qt-configure.log"
        exit 1
    }
fi

echo "== Qt $version for Windows: build (log: $cache/qt-build.log)"
jobs=$(nproc)
# Ninja's own [N/M] counter, shown every 50 steps.
set +e
nice ninja -C "$build" -j "$jobs" 2>&1 | tee "$cache/qt-build.log" |
    awk -F'[][/]' '/^\[[0-9]+\/[0-9]+\]/ { n = $2; m = $3; if (n % 50 == 0 || n == m) printf "  %d of %d steps\n", n, m; fflush() }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
    grep -B2 -A20 -m1 'FAILED' "$cache/qt-build.log" || tail -n 40 "$cache/qt-build.log"
    echo "Qt build failed; the whole log: $cache/qt-build.log"
    exit 1
fi

echo "== Qt $version for Windows: install into $prefix"
rm -rf "$prefix"
cmake --install "$build" --strip >"$cache/qt-install.log"
echo "$version" >"$stamp"
# The cache is what is kept; the build tree (about 850 MB) and the source are not needed again.
rm -rf "$build" "$src"
du -sh "$prefix"
echo "$prefix"
