#!/bin/sh
# Windowed start-up on two cores under a virtual X server with the software GL: medians of the
# times the game logs with --log (window, GL context and sound device opened; scene built; first
# frame presented; menu taking input), in ms from the program's start. Several binaries are run
# interleaved, so that they share one window of time. "video" (SDL's display connection) and
# "renderer and GL context" (the GL driver loading and creating its context) are the system's
# part of the opening; the last two rows are the first picture and the menu without it.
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
# The number before " ms" after the words $1 in the log $2.
value() { grep "$1" "$2" | head -1 | sed "s/.*$1 \([0-9.]*\) ms.*/\1/"; }
i=0
while [ $i -lt "$runs" ]; do
    for bin in "$@"; do
        data=$(mktemp -d)
        log=$out/run.log
        # The game runs until it is told to stop; a second is ample for the menu to come up.
        DISPLAY=$display SDL_AUDIODRIVER=dummy timeout -s INT 1.5 \
            taskset -c 0,1 "$bin" --log --data-dir "$data" 2>&1 | grep 'startup:' >"$log" || true
        rm -rf "$data"
        f="$out/$(echo "$bin" | tr / _)"
        system=$(echo "$(value video "$log") $(value 'renderer and GL context' "$log")" |
            awk '{print $1 + $2}')
        {
            for what in 'video' 'renderer and GL context' 'opened in' 'plain frame presented at' \
                'loading screen presented at' \
                'scene built at' 'first frame started at' 'first frame presented at' \
                'menu takes input at'; do
                v=$(value "$what" "$log")
                [ -n "$v" ] && echo "$what|$v"
            done
            # The first picture: the loading screen, a plain frame (older builds, the demo), or
            # the first frame of the scene.
            v=$(value 'loading screen presented at' "$log")
            [ -n "$v" ] || v=$(value 'plain frame presented at' "$log")
            [ -n "$v" ] || v=$(value 'first frame presented at' "$log")
            [ -n "$v" ] && echo "first picture less system|$(echo "$v $system" | awk '{print $1 - $2}')"
            v=$(value 'menu takes input at' "$log")
            [ -n "$v" ] && echo "menu less system|$(echo "$v $system" | awk '{print $1 - $2}')"
        } >>"$f"
    done
    i=$((i + 1))
done
for bin in "$@"; do
    f="$out/$(echo "$bin" | tr / _)"
    printf '%s (%d runs, median ms)\n' "$bin" "$runs"
    for what in 'video' 'renderer and GL context' 'opened in' 'plain frame presented at' \
        'loading screen presented at' 'scene built at' 'first frame started at' \
        'first frame presented at' 'menu takes input at' 'first picture less system' \
        'menu less system'; do
        grep "^$what|" "$f" | cut -d'|' -f2 | sort -n |
            awk -v w="$what" '{v[NR]=$1} END {if (NR) printf "  %-26s %7.1f  (min %.1f, max %.1f)\n", w, v[int((NR+1)/2)], v[1], v[NR]}'
    done
done
rm -rf "$out"
