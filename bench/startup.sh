#!/bin/sh
# Windowed start-up on two cores under a virtual X server with the software GL: medians of the
# times the game logs with --log (window, GL context and sound device opened; scene built; first
# frame presented; menu taking input), in ms from the program's start. Several binaries are run
# interleaved, so that they share one window of time.
#   bench/startup.sh [-n RUNS] BINARY...        (default: build/glimmet, 9 runs)
set -eu
runs=9
if [ "${1:-}" = "-n" ]; then runs=$2; shift 2; fi
[ $# -gt 0 ] || set -- build/glimmet
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
out=$(mktemp -d)
i=0
while [ $i -lt "$runs" ]; do
    for bin in "$@"; do
        data=$(mktemp -d)
        # The game runs until it is told to stop; a second is ample for the menu to come up.
        DISPLAY=$display SDL_AUDIODRIVER=dummy timeout -s INT 1.5 \
            taskset -c 0,1 "$bin" --log --data-dir "$data" 2>&1 | grep 'startup:' \
            >>"$out/$(echo "$bin" | tr / _)" || true
        rm -rf "$data"
    done
    i=$((i + 1))
done
for bin in "$@"; do
    f="$out/$(echo "$bin" | tr / _)"
    printf '%s (%d runs, median ms)\n' "$bin" "$runs"
    for what in 'opened in' 'plain frame presented at' 'scene built at' 'first frame started at' 'first frame presented at' 'menu takes input at'; do
        grep "$what" "$f" | sed "s/.*$what \([0-9.]*\) ms.*/\1/" | sort -n |
            awk -v w="$what" '{v[NR]=$1} END {if (NR) printf "  %-26s %7.1f  (min %.1f, max %.1f)\n", w, v[int((NR+1)/2)], v[1], v[NR]}'
    done
done
rm -rf "$out"
