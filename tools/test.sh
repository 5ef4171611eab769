#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test: the suite, the screen-reader
# check of the real window, the suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# a short fuzzing run of each fuzz target, lintian over the Debian package, and the plain-C++
# layers' tests cross-compiled for Windows and run under wine64.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix wine64 appstream \
    desktop-file-utils at-spi2-core python3-pyatspi dbus dbus-x11 xvfb xauth openbox x11-utils \
    lintian

cmake --preset default
cmake --build --preset default
ctest --preset default
bash tools/a11y-check.sh

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

bash tools/fuzz/run.sh 30

# The Debian package as Debian's own checker sees it; its errors and warnings fail the run.
deb=$(bash tools/package.sh | tee /dev/stderr | tail -n 1)
lintian --fail-on error,warning "$deb"

bash tools/windows-check.sh
