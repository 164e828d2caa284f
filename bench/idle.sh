#!/bin/sh
# The cost of an idle window: CPU time (user + system) of the game over a stretch in which nobody
# touches it, as % of one core, and its peak resident memory (VmHWM), under a virtual X server
# with the software GL. Binaries are run in turn, RUNS times, so that they share one window of
# time; medians are printed.
#   bench/idle.sh [-n RUNS] [-s WxH] [-t SECONDS] [-c X,Y]... BINARY...
#     -n  runs per binary (default 3)        -s  window size (default 1080x1920)
#     -t  seconds measured (default 10)      -c  click there (window pixels) before measuring;
#                                                 repeat for several clicks, a second apart
# The game is stopped with SIGTERM (a background job ignores SIGINT). Environment given to the
# game passes through (e.g. GLIMMET_DRAW_UNCHANGED=1).
set -eu
runs=3 size=1080x1920 secs=10 clicks=""
while [ $# -gt 0 ]; do
    case "$1" in
    -n) runs=$2; shift 2 ;;
    -s) size=$2; shift 2 ;;
    -t) secs=$2; shift 2 ;;
    -c) clicks="$clicks $2"; shift 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || set -- build/glimmet
display=:$((100 + $$ % 100))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
out=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$out"' EXIT
sleep 1
ticks=$(getconf CLK_TCK)

# A click through the X test extension (no extra tools needed).
click() {
    DISPLAY=$display python3 - "$1" <<'EOF'
import ctypes, sys, time
x, y = (int(v) for v in sys.argv[1].split(","))
X = ctypes.CDLL("libX11.so.6"); T = ctypes.CDLL("libXtst.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(X.XOpenDisplay(None))
T.XTestFakeMotionEvent(d, -1, x, y, 0); X.XFlush(d); time.sleep(0.1)
T.XTestFakeButtonEvent(d, 1, 1, 0); X.XFlush(d); time.sleep(0.1)
T.XTestFakeButtonEvent(d, 1, 0, 0); X.XFlush(d)
X.XCloseDisplay(d)
EOF
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

i=0
while [ $i -lt "$runs" ]; do
    for bin in "$@"; do
        data=$(mktemp -d)
        DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
            "$bin" --window-size "$size" --data-dir "$data" >/dev/null 2>&1 &
        pid=$!
        sleep 4
        for c in $clicks; do
            click "$c"
            sleep 1
        done
        sleep 2
        t0=$(cpu_ticks $pid)
        sleep "$secs"
        t1=$(cpu_ticks $pid)
        hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
        kill -TERM $pid
        wait $pid 2>/dev/null || true
        rm -rf "$data"
        key=$(echo "$bin" | tr / _)
        echo "$t0 $t1 $ticks $secs" | awk '{printf "%.1f\n", ($2 - $1) * 100 / $3 / $4}' \
            >>"$out/$key.cpu"
        echo $((hwm / 1024)) >>"$out/$key.hwm"
    done
    i=$((i + 1))
done

median() { sort -n "$1" | awk '{v[NR]=$1} END {printf "%s (min %s, max %s)", v[int((NR+1)/2)], v[1], v[NR]}'; }
for bin in "$@"; do
    key=$(echo "$bin" | tr / _)
    printf '%s at %s, %d runs of %ss:\n' "$bin" "$size" "$runs" "$secs"
    printf '  CPU, %% of one core   %s\n' "$(median "$out/$key.cpu")"
    printf '  peak RSS (VmHWM), MB %s\n' "$(median "$out/$key.hwm")"
done
