#!/usr/bin/env bash
# Builds the Debian package: a Release build of the program alone (no tests, no benchmarks) in
# build/package, packed by CPack. Prints the .deb's path; install it with apt install ./FILE.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh dpkg-dev file
# Debian's own compiler and linker flags, with all its hardening (fortified calls, relocations
# bound and made read-only at start-up), as a package built by dpkg-buildpackage would have them.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVIX_BUILD_TESTS=OFF \
      -DKORVIX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
      -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
cmake --build build/package
(cd build/package && cpack -G DEB)
ls "$PWD"/build/package/korvix-config_*.deb
