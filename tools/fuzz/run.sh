#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each for a bounded time from the seeds kept in
# tools/fuzz/corpus. New inputs go to a scratch folder, not into the repository.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
cmake --preset fuzz
cmake --build --preset fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in build/fuzz/tools/fuzz/Fuzz*; do
    name=$(basename "$target")
    mkdir -p "$scratch/$name"
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/" \
        "$scratch/$name" "tools/fuzz/corpus/$name" 2>&1 | grep -E '^(stat::number_of_executed_units|Done|==)' || true
    if ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* >/dev/null 2>&1; then
        echo "fuzz target $name found a failing input:"
        for f in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-*; do
            [ -e "$f" ] && base64 "$f"
        done
        exit 1
    fi
done
