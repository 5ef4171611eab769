#!/usr/bin/env bash
# Makes the README's pictures again: the three tabs and the About box of the real window, on the
# demonstration prefix, into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset default
cmake --build --preset default --target korvix-screenshots
demo="$PWD/build/screenshot-prefix"
rm -rf "$demo"
bash tools/make-demo-prefix.sh "$demo"
mkdir -p docs
# Qt's offscreen platform makes the window active as it is shown, as a desktop does, so the focus
# can pick a colour entry; a bare X server without a window manager would not.
QT_QPA_PLATFORM=offscreen build/default/tools/korvix-screenshots docs --prefix "$demo"
