#!/usr/bin/env bash
# Cross-compiles the plain-C++ layers (platform, settings, host lookup) and their tests for 64-bit
# Windows with MinGW-w64 and runs the tests under wine64, in a fresh prefix of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh g++-mingw-w64-x86-64-posix wine64
cmake --preset windows
cmake --build --preset windows

source tools/wine-prefix.sh

# What the registry tests read: a host under v17 whose two views differ, a value only the 64-bit
# view holds, and a 32-bit number.
reg 'HKLM\Software\Halverd\v17' /v KorvixUserPath /t REG_SZ /d 'C:\korvixtest\view32' /reg:32
reg 'HKLM\Software\Halverd\v17' /v KorvixUserPath /t REG_SZ /d 'C:\korvixtest\view64' /reg:64
reg 'HKLM\Software\KorvixTest\only64' /v Value /t REG_SZ /d 'sixty-four' /reg:64
reg 'HKLM\Software\KorvixTest\v17' /v Number /t REG_DWORD /d 300 /reg:32
"$wineserver" -w

failed=0 passed=0
while IFS= read -r exe; do
    name=$(basename "$exe" .exe)
    if "$wine" "$exe" >"build/windows/$name.log" 2>&1; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "Windows test failed: $name"
        tail -n 30 "build/windows/$name.log"
    fi
done < <(find build/windows -name '*Test.exe' | sort)
# The registry tests skip without the values above; here they must have run.
if grep -q SKIPPED build/windows/Win32LookupTest.log; then
    echo "Windows test skipped: Win32LookupTest found no registry values"
    failed=$((failed + 1))
fi
# Every other skip is listed: what runs under wine differs from Windows (no extended attributes).
bash tools/check-skips.sh build/windows/*.log || true
echo "windows: $passed passed, $failed failed"
if [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
    exit 1
fi
"$wineserver" -k >/dev/null 2>&1 || true

# The window itself needs Qt built for Windows, which takes about half an hour: it is built once,
# by hand, into a cache outside the checkout, and this stage runs wherever that cache is.
if qt=$(bash tools/windows-qt.sh --path); then
    KORVIX_WINDOWS_QT=$qt bash tools/windows-window-check.sh
else
    echo "SKIPPED: the window on Windows (its tests under wine64, pictures, installer): no Qt for"
    echo "Windows in the cache. Build it once with: bash tools/windows-qt.sh"
fi
