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
    # libFuzzer's exit status decides: it fails on a crash, a leak, a timeout or running out of
    # memory, and a target that cannot start fails too.
    status=0
    "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/" \
        "$scratch/$name" "tools/fuzz/corpus/$name" >"$scratch/$name.log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|Done|==)' "$scratch/$name.log" || true
    if [ "$status" -ne 0 ]; then
        echo "fuzz target $name failed (exit status $status):"
        tail -n 40 "$scratch/$name.log"
        for f in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-*; do
            [ -e "$f" ] && echo "input $(basename "$f"):" && base64 "$f"
        done
        exit 1
    fi
done
