#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test: the suite, the screen-reader
# check of the real window, a smoke run of each benchmark, the suite again under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run of each fuzz target, lintian
# over the Debian package, and the plain-C++ layers' tests cross-compiled for Windows and run
# under wine64. A test that skips fails the command unless tools/check-skips.sh names its reason
# (the README says why).
set -euo pipefail
cd "$(dirname "$0")/.."
# acl: FileSafetyTest sets an ACL with setfacl.
bash tools/deps.sh clang libclang-rt-dev g++-mingw-w64-x86-64-posix wine64 appstream \
    desktop-file-utils acl at-spi2-core python3-pyatspi dbus dbus-x11 xvfb xauth openbox \
    x11-utils lintian

cmake --preset default
cmake --build --preset default
ctest --preset default
bash tools/check-skips.sh build/default/Testing/Temporary/LastTest.log
bash tools/a11y-check.sh

# Each benchmark once, briefly: it must finish and print its table (no timing is judged).
build/default/bench/bench_load_save --benchmark_repetitions=1 --benchmark_min_time=0.01 \
    | tee build/default/bench/smoke_load_save.txt
grep -q '^Goal:' build/default/bench/smoke_load_save.txt
build/default/bench/bench_load_save --memory | tee build/default/bench/smoke_memory.txt
grep -q '(peak-base)/file' build/default/bench/smoke_memory.txt
build/default/bench/bench_startup --pairs=3 | tee build/default/bench/smoke_startup.txt
grep -q '^start-up:' build/default/bench/smoke_startup.txt

cmake --preset asan
cmake --build --preset asan
ctest --preset asan
bash tools/check-skips.sh build/asan/Testing/Temporary/LastTest.log

bash tools/fuzz/run.sh 30

# The Debian package as Debian's own checker sees it; its errors and warnings fail the run.
# (Through a file, not tee /dev/stderr: that reopens a log file the output goes to and empties it.)
bash tools/package.sh | tee build/package-output.txt
deb=$(tail -n 1 build/package-output.txt)
lintian --fail-on error,warning "$deb"

bash tools/windows-check.sh
