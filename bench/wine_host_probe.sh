#!/usr/bin/env bash
# What a save costs the host's file while the host writes it: a Windows program (wine_host.cpp)
# writes its file through the system's profile function under wine64 every 0-50 ms, while a loop
# of `korvix-ini edit FILE UserName=ToolK` saves into the same file. With --two-hosts, two such
# programs and no tool: the figure a host's file already suffers from two writers of its own.
# With --in-place, a second hard link to the file makes every save write in place instead of
# replacing the file by a rename, to compare the two ways beside the same host.
# A measurement, not a test: it prints figures and exits 0 whatever they are.
#
#   bench/wine_host_probe.sh [--two-hosts] [--in-place] [--keep] [ROUNDS [SECONDS]]   (default 5 rounds of 20 s)
#
# Builds the Windows program with MinGW-w64 into build/wine-host-probe/; the tool is
# build/default/tools/korvix-ini (or $KORVIX_INI). Skips with a message, exit 0, without wine64 or
# the MinGW compiler.
set -euo pipefail
cd "$(dirname "$0")/.."

two_hosts=0 in_place=0 keep=0
args=()
for a in "$@"; do
    case $a in
    --two-hosts) two_hosts=1 ;;
    --in-place) in_place=1 ;;
    --keep) keep=1 ;;
    -*)
        echo "usage: $0 [--two-hosts] [--in-place] [--keep] [ROUNDS [SECONDS]]" >&2
        exit 2
        ;;
    *) args+=("$a") ;;
    esac
done
rounds=${args[0]:-5}
seconds=${args[1]:-20}

mingw=$(command -v x86_64-w64-mingw32-g++-posix || true)
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
wineserver=$(command -v wineserver || { [ -x /usr/lib/wine/wineserver ] && echo /usr/lib/wine/wineserver; } || true)
if [ -z "$mingw" ]; then
    echo "wine_host_probe skipped: no x86_64-w64-mingw32-g++-posix (g++-mingw-w64-x86-64-posix)"
    exit 0
fi
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
    echo "wine_host_probe skipped: no wine64 (package wine64)"
    exit 0
fi
tool=${KORVIX_INI:-build/default/tools/korvix-ini}
if [ ! -x "$tool" ]; then
    echo "no $tool: cmake --preset default && cmake --build --preset default --target korvix-ini" >&2
    exit 1
fi

host=build/wine-host-probe/wine_host.exe
if [ ! -e "$host" ] || [ bench/wine_host.cpp -nt "$host" ]; then
    mkdir -p "$(dirname "$host")"
    "$mingw" -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -static -static-libgcc \
        -static-libstdc++ -o "$host" bench/wine_host.cpp
fi

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    if [ "$keep" -eq 1 ]; then
        echo "kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w

# The demonstration file: the host's sections and comments around the tool's.
bash tools/make-demo-prefix.sh "$work/demo"
base="$work/Halverd.ini"
cp "$work/demo/drive_c/users/Public/Documents/Halverd/Korvix v18/Halverd.ini" "$base"
base_size=$(stat -c %s "$base")

# An INI file as "section<TAB>key<TAB>value" lines, names in lower case, the first of a repeated
# key, as the profile functions read it.
ini_pairs() {
    awk '{
        sub(/\r$/, "")
        if ($0 ~ /^[ \t]*;/ || $0 ~ /^[ \t]*$/) next
        if (match($0, /^[ \t]*\[[^]]*\]/)) {
            s = $0; sub(/^[ \t]*\[/, "", s); sub(/\].*/, "", s); sec = tolower(s); next
        }
        eq = index($0, "="); if (eq == 0) next
        k = substr($0, 1, eq - 1); v = substr($0, eq + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", v)
        id = sec "\t" tolower(k)
        if (!(id in seen)) { seen[id] = 1; print id "\t" v }
    }' "$1"
}

# Whether the file loads: a few bytes, or a load that fails, is a wipe unless it passes again
# within half a second (a host caught halfway through its rewrite). A load that passes leaves
# the user name it read in $seen_user.
loads_now() {
    local dumped
    [ "$(stat -c %s "$1")" -ge $((base_size / 4)) ] && dumped=$("$tool" dump "$1" 2>/dev/null) ||
        return 1
    seen_user=$(printf '%s\n' "$dumped" | sed -n 's/^UserName=//p')
}
state=good wipes=0 torn=0 seen_user=''
check() {
    local i
    if loads_now "$1"; then
        state=good
        return
    fi
    for i in 1 2 3 4 5 6 7 8 9 10; do
        sleep 0.05
        if loads_now "$1"; then
            torn=$((torn + 1))
            state=good
            return
        fi
    done
    if [ "$state" = good ]; then
        wipes=$((wipes + 1))
    fi
    state=wiped
}

# Host keys lost: a key whose last acknowledged value is not in the final file. A key written
# again by a call that failed may hold that value instead.
host_keys_lost() {
    local final=$1
    shift
    awk -F'\t' '
        FNR == NR { final[$1 "\t" $2] = $3; next }
        { sub(/\r$/, "") }
        NF == 4 {
            id = tolower($2) "\t" tolower($3)
            if ($1 == "ok") { ok[id] = 1; accept[id] = SUBSEP $4 SUBSEP }
            else if (id in ok) accept[id] = accept[id] $4 SUBSEP
        }
        END {
            lost = 0
            for (id in ok) if (!(id in final) || index(accept[id], SUBSEP final[id] SUBSEP) == 0) lost++
            print lost
        }' <(ini_pairs "$final") "$@"
}

# Keys of the original file gone or changed, other than those the tool or a host wrote.
initial_keys_lost() {
    awk -F'\t' '
        FNR == NR { final[$1 "\t" $2] = $3; next }
        {
            id = $1 "\t" $2
            if (id == "defaults\tusername" || id == "window\tleft" || id == "window\ttop") next
            if (!(id in final) || final[id] != $3) lost++
        }
        END { print lost + 0 }' <(ini_pairs "$1") <(ini_pairs "$base")
}

user_name() { ini_pairs "$1" | awk -F'\t' '$1 == "defaults" && $2 == "username" { print $3 }'; }

acked() { awk '/^ok\t/ { n++ } END { print n + 0 }' "$@"; }

running() {
    local p
    for p in "$@"; do
        if kill -0 "$p" 2>/dev/null; then
            return 0
        fi
    done
    return 1
}

if [ "$two_hosts" -eq 1 ]; then
    echo "two Wine hosts, no tool: $rounds rounds of $seconds s"
else
    echo "one Wine host beside korvix-ini edit$([ "$in_place" -eq 1 ] && echo ", writing in place"): $rounds rounds of $seconds s"
    echo "saves: acknowledged (ok) and failed; undone: acknowledged values gone before the next"
    echo "save; last lost: the last acknowledged value not in the final file (0 or 1 a round)"
fi
echo "host: acknowledged writes, keys whose last acknowledged value is not in the final file, keys"
echo "of the original file changed or gone; wipes: the file stopped loading (or shrank below a"
echo "quarter) for good; torn loads: a load that failed but passed again within 0.5 s"
t_tool_ok=0 t_tool_failed=0 t_host_ok=0 t_host_lost=0 t_init_lost=0 t_tool_lost=0 t_undone=0
t_wipes=0 t_torn=0 wiped_rounds=0
: >"$work/failures"
for round in $(seq 1 "$rounds"); do
    dir="$work/round$round"
    mkdir -p "$dir"
    file="$dir/Halverd.ini"
    cp "$base" "$file"
    if [ "$in_place" -eq 1 ]; then
        ln "$file" "$dir/second-link"
    fi
    winfile="Z:${file//\//\\}"
    tags=(a)
    if [ "$two_hosts" -eq 1 ]; then
        tags=(a b)
    fi
    pids=() logs=()
    start=$(date +%s%N)
    for i in "${!tags[@]}"; do
        log="$dir/host-${tags[$i]}.log"
        "$wine" "$host" "$winfile" "$seconds" "${tags[$i]}" $((round * 2 + i)) \
            >"$log" 2>"$dir/host-${tags[$i]}.err" </dev/null &
        pids+=($!) logs+=("$log")
    done
    # Wine takes seconds to start a program; the race begins when every host has.
    for log in "${logs[@]}"; do
        for _ in $(seq 600); do
            grep -q '^start' "$log" && break
            sleep 0.1
        done
    done

    state=good wipes=0 torn=0 tool_ok=0 tool_failed=0 acked_value='' undone=0 undone_value=''
    k=0
    while running "${pids[@]}"; do
        if [ "$two_hosts" -eq 1 ]; then
            sleep 0.2
        else
            k=$((k + 1))
            out=$("$tool" edit "$file" "UserName=Tool$k" 2>&1 || true)
            if [ "$out" = ok ]; then
                tool_ok=$((tool_ok + 1))
                acked_value=Tool$k
            else
                tool_failed=$((tool_failed + 1))
                out=${out//$dir\//}
                echo "${out//$'\n'/ }" >>"$work/failures"
            fi
        fi
        check "$file"
        # A value acknowledged but gone before the next save (a failed save must not touch it). A
        # file that loads may still be a host's rewrite cut short: it counts if a second look agrees.
        if [ -n "$acked_value" ] && [ "$state" = good ] && [ "$undone_value" != "$acked_value" ] &&
            [ "$seen_user" != "$acked_value" ] && sleep 0.05 && check "$file" &&
            [ "$state" = good ] && [ "$seen_user" != "$acked_value" ]; then
            undone=$((undone + 1)) undone_value=$acked_value
        fi
    done
    for p in "${pids[@]}"; do
        wait "$p" || true
    done
    check "$file"
    elapsed=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { print (b - a) / 1e9 }')

    host_ok=$(acked "${logs[@]}")
    host_lost=$(host_keys_lost "$file" "${logs[@]}")
    init_lost=$(initial_keys_lost "$file")
    tool_lost=0
    if [ -n "$acked_value" ] && [ "$(user_name "$file")" != "$acked_value" ]; then
        tool_lost=1
    fi
    if [ "$two_hosts" -eq 1 ]; then
        tool_part=""
    else
        tool_part="saves $tool_ok ok $tool_failed failed, undone $undone, last lost $tool_lost | "
    fi
    printf 'round %d: %shost writes %d, keys lost %d, original keys lost %d | wipes %d, torn loads %d | %.0f s\n' \
        "$round" "$tool_part" "$host_ok" "$host_lost" "$init_lost" "$wipes" "$torn" "$elapsed"

    t_tool_ok=$((t_tool_ok + tool_ok)) t_tool_failed=$((t_tool_failed + tool_failed))
    t_host_ok=$((t_host_ok + host_ok)) t_host_lost=$((t_host_lost + host_lost))
    t_init_lost=$((t_init_lost + init_lost)) t_tool_lost=$((t_tool_lost + tool_lost))
    t_undone=$((t_undone + undone))
    t_wipes=$((t_wipes + wipes)) t_torn=$((t_torn + torn))
    if [ "$wipes" -gt 0 ]; then
        wiped_rounds=$((wiped_rounds + 1))
    fi
done

if [ "$two_hosts" -eq 1 ]; then
    tool_part=""
else
    tool_part="saves $t_tool_ok ok $t_tool_failed failed, undone $t_undone, last lost $t_tool_lost | "
fi
printf 'total: %shost writes %d, keys lost %d, original keys lost %d | wipes %d (%d of %d rounds), torn loads %d\n' \
    "$tool_part" "$t_host_ok" "$t_host_lost" "$t_init_lost" "$t_wipes" "$wiped_rounds" "$rounds" "$t_torn"
if [ -s "$work/failures" ]; then
    echo "failed saves said:"
    sort "$work/failures" | uniq -c | sort -rn | head -n 5
fi
