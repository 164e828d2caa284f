#!/bin/sh
# Peak resident size (VmHWM) of the windowed game at 1080x1920 under a virtual X server with the
# software GL, read after it has sat on the main menu for a few seconds: medians in MiB. Several
# binaries are run interleaved, so that they share one window of time.
#   bench/window_peak.sh [-n RUNS] [-s SECONDS] BINARY...   (default: build/glimmet, 5 runs, 8 s)
set -eu
runs=5
wait_s=8
while [ $# -gt 0 ]; do
    case "$1" in
    -n) runs=$2; shift 2 ;;
    -s) wait_s=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || set -- build/glimmet
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
out=$(mktemp -d)
i=0
while [ $i -lt "$runs" ]; do
    for bin in "$@"; do
        data=$(mktemp -d)
        DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
            "$bin" --window-size 1080x1920 --data-dir "$data" >/dev/null 2>&1 &
        game=$!
        sleep "$wait_s"
        # kB of the peak and of the resident size now, one line per run.
        awk '/^VmHWM:/ {h = $2} /^VmRSS:/ {r = $2} END {print h, r}' "/proc/$game/status" \
            >>"$out/$(echo "$bin" | tr / _)" || true
        kill -INT "$game" 2>/dev/null || true
        sleep 1
        kill -KILL "$game" 2>/dev/null || true
        wait "$game" 2>/dev/null || true
        rm -rf "$data"
    done
    i=$((i + 1))
done
for bin in "$@"; do
    f="$out/$(echo "$bin" | tr / _)"
    printf '%s (%d runs, %s s on the menu, median MiB)\n' "$bin" "$runs" "$wait_s"
    for col in 1 2; do
        what=$([ $col = 1 ] && echo 'peak (VmHWM)' || echo 'resident (VmRSS)')
        awk -v c=$col '{print $c / 1024}' "$f" | sort -n |
            awk -v w="$what" '{v[NR]=$1} END {if (NR) printf "  %-18s %7.1f  (min %.1f, max %.1f)\n", w, v[int((NR+1)/2)], v[1], v[NR]}'
    done
done
rm -rf "$out"
