#!/usr/bin/env bash
# Lists every test case that skipped in a CTest log (GoogleTest and QtTest output) and fails when
# one skipped for a reason the README does not give. Usage: check-skips.sh LOG...
set -euo pipefail
# Reasons a skip may have, each explained in the README ("What the test command runs").
allowed() {
    case "$1" in
    # Tests that make files of other users; as root they run.
    "needs root"*) [ "$(id -u)" -ne 0 ] ;;
    # The temporary folder's file system keeps no user extended attributes (tmpfs before Linux 6.6).
    "no user attributes on this file system"*) true ;;
    # The temporary folder's file system records no access times (mounted noatime).
    "no access times on this file system"*) true ;;
    *) false ;;
    esac
}
skips=$(awk '
    # GoogleTest: "file:line: Skipped", the reason on the next line, then "[  SKIPPED ] Name".
    /: Skipped$/ { getline reason; next }
    /^\[  SKIPPED \] [^ ]+ \(/ { print $4 "\t" reason; reason = ""; next }
    # QtTest: "SKIP   : tst_X::f(row) reason"
    /^SKIP   : / { sub(/^SKIP   : /, ""); name = $1; sub(/^[^ ]+ /, ""); print name "\t" $0 }
' "$@")
failed=0
while IFS=$'\t' read -r name reason; do
    [ -n "$name" ] || continue
    if allowed "$reason"; then
        echo "skipped (allowed): $name: $reason"
    else
        echo "skipped (not allowed): $name: $reason"
        failed=1
    fi
done <<<"$skips"
exit "$failed"
