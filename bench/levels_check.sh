#!/bin/sh
# The whole levels check: wall and CPU time of `glimmet levels check` over the levels asked, with
# every processor this shell may use and with two (pinned to processors 0 and 1), RUNS times
# each; the game seconds played per CPU second from the CSV's frames. Medians are what to quote.
#   bench/levels_check.sh [-n RUNS] [-l A-B] [-p best|casual|both] [BINARY]
set -eu
runs=1 levels=1-500 player=best
while [ $# -gt 0 ]; do
    case "$1" in
    -n) runs=$2; shift 2 ;;
    -l) levels=$2; shift 2 ;;
    -p) player=$2; shift 2 ;;
    *) break ;;
    esac
done
bin=${1:-build/glimmet}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
all=$(nproc)
measure() { # label, then the command's prefix (may be empty)
    label=$1
    shift
    i=0
    while [ $i -lt "$runs" ]; do
        /usr/bin/time -f "%e %U %S" -o "$out/time" "$@" "$bin" levels check --levels "$levels" \
            --player "$player" --jobs "$jobs" --out "$out" >/dev/null 2>&1
        read -r wall user sys <"$out/time"
        game=$(awk -F, 'NR > 1 { f += $12 } END { printf "%.0f", f / 60 }' "$out/levels.csv")
        awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v g="$game" 'BEGIN {
            printf "%-10s wall %7.1f s  cpu %7.1f s  game %8d s  %6.0fx real time per core\n",
                l, w, u + s, g, g / (u + s) }'
        i=$((i + 1))
    done
}
jobs=$all
measure "jobs $all"
jobs=2
measure "jobs 2" taskset -c 0,1
