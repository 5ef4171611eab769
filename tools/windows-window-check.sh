#!/usr/bin/env bash
# The window on Windows: builds korvix-config.exe, its tests and its installer against the Qt of
# tools/windows-qt.sh, runs the tests under wine64, takes pictures of the real window on the
# demonstration file (docs/windows-*.png), then installs, starts and uninstalls the installer.
#   KORVIX_WINDOWS_QT=$(bash tools/windows-qt.sh --path) bash tools/windows-window-check.sh
# The pictures go to build/windows-gui/pictures; with KORVIX_PICTURES=docs, to the README's.
set -euo pipefail
cd "$(dirname "$0")/.."
: "${KORVIX_WINDOWS_QT:?set KORVIX_WINDOWS_QT to the folder tools/windows-qt.sh prints}"
export KORVIX_WINDOWS_QT
bash tools/deps.sh g++-mingw-w64-x86-64-posix wine64 fonts-wine nsis xvfb xauth x11-utils xdotool \
    imagemagick
cmake --preset windows-gui
cmake --build --preset windows-gui
build=build/windows-gui

source tools/wine-prefix.sh
prefix=$WINEPREFIX
# Debian's wine64 does not load its own fonts (fonts-wine), so the default GUI font's substitute,
# Tahoma, is missing and Qt lists that name as a family with no styles (its font dialog then
# crashes). Windows always has that face: the prefix gets Wine's fonts where Windows keeps fonts.
cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"

# The tests find Qt's and the compiler's DLLs on the path, as a developer's machine would.
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
winpath() { "$wine" winepath -w "$1" 2>/dev/null; }
WINEPATH="$(winpath "$KORVIX_WINDOWS_QT/bin");$(winpath "$gcc_dlls");$(winpath /usr/x86_64-w64-mingw32/lib)"
export WINEPATH

# The demonstration host, as a Windows machine has it: the registry entries in Wine's registry
# (the 32-bit view, where a 32-bit host writes them) and its file under Public Documents.
reg 'HKLM\Software\Halverd' /v CurrentVersion /t REG_SZ /d v18 /reg:32
reg 'HKLM\Software\Halverd\v18' /v KorvixUserPath /t REG_SZ \
    /d 'C:\users\Public\Documents\Halverd\Korvix v18' /reg:32
reg 'HKLM\Software\Halverd\v18' /v Version /t REG_DWORD /d 0x120000 /reg:32
"$wineserver" -w
demo=$(mktemp -d)
bash tools/make-demo-prefix.sh "$demo"
ini_dir="$prefix/drive_c/users/Public/Documents/Halverd/Korvix v18"
mkdir -p "$ini_dir"
cp "$demo/drive_c/users/Public/Documents/Halverd/Korvix v18/Halverd.ini" "$ini_dir/"
rm -rf "$demo"

echo "== The window's tests under wine64"
# Qt on Windows makes windows of its own even offscreen, and Wine draws them only on an X server.
find "$build" -name 'tst_*.txt' -delete
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build" -R '^tst_' --timeout 600 | tee "$build/ctest-output.txt" || {
    # Standard output does not reach ctest from under wine64: each program's results are in a file.
    for log in $(find "$build" -name 'tst_*.txt'); do
        grep -q '^FAIL' "$log" && { echo "--- $log"; grep -A4 '^FAIL' "$log"; }
    done
    exit 1
}
bash tools/check-skips.sh $(find "$build" -name 'tst_*.txt')

echo "== Pictures of the window under Wine"
# Wine's desktop process keeps the display it started with: a new X server needs a new wineserver.
"$wineserver" -k >/dev/null 2>&1 || true
pictures=${KORVIX_PICTURES:-$build/pictures}
mkdir -p "$pictures"
shots=$(mktemp -d)
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$wine" "$build/tools/korvix-screenshots.exe" "$(winpath "$shots")"
for name in user-interface color-table start-up-options about; do
    cp "$shots/$name.png" "$pictures/windows-$name.png"
    echo "$pictures/windows-$name.png"
done
rm -rf "$shots"

echo "== The installer"
(cd "$build" && cpack -G NSIS >/dev/null)
installer=$(ls "$build"/korvix-config-*-win64.exe)
"$wine" "$installer" /S
"$wineserver" -w
installed="$prefix/drive_c/Program Files/Korvix Configuration Tool"
test -f "$installed/bin/korvix-config.exe"
test -f "$installed/bin/platforms/qwindows.dll"
ls "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvix Configuration Tool"*/*.lnk
# The installed program alone (no development path): it answers --version and shows its window.
version=$(WINEPATH= "$wine" "$installed/bin/korvix-config.exe" --version | tr -d '\r')
echo "installed program: $version"
grep -q "$(sed -n 's/^project(KorvixConfig VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" <<<"$version"
"$wineserver" -k >/dev/null 2>&1 || true
WINEPATH= xvfb-run -a -s "-screen 0 1024x768x24" \
    bash tools/screenshot-when-shown.sh "$pictures/windows-installed.png" \
    "Korvix Configuration Tool" "$wine" "$installed/bin/korvix-config.exe"
"$wineserver" -k || true
"$wine" "$installed/Uninstall.exe" /S
"$wineserver" -w
# The uninstaller copies itself away and returns at once: give it time to remove the files.
for _ in $(seq 100); do
    [ -e "$installed/bin/korvix-config.exe" ] || break
    sleep 0.1
done
if [ -e "$installed/bin/korvix-config.exe" ] ||
    ls "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvix Configuration Tool"* \
        >/dev/null 2>&1; then
    echo "The uninstaller left the program or its Start-menu entry behind"
    exit 1
fi
echo "windows window: tests passed, pictures taken, installer installed, ran and uninstalled"
