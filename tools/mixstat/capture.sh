#!/usr/bin/env bash
# Records the sound of a played level: the game in a window (on a virtual X display when there
# is none) with SDL's disk audio driver, the built-in player playing, for a number of seconds.
# The capture is raw s16le, 44100 Hz stereo; read it with build/mixstat.
#   tools/mixstat/capture.sh OUT.raw [SECONDS=110] [LEVELS=1-2] [SEED=1]
set -euo pipefail
out=${1:?usage: capture.sh OUT.raw [SECONDS] [LEVELS] [SEED]}
seconds=${2:-110}
levels=${3:-1-2}
seed=${4:-1}
root=$(cd "$(dirname "$0")/../.." && pwd)
data=$(mktemp -d)
xpid=
cleanup() {
    [[ -n $xpid ]] && kill "$xpid" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
    command -v Xvfb >/dev/null || { echo "capture.sh: no DISPLAY and no Xvfb" >&2; exit 1; }
    display=:$((100 + RANDOM % 800))
    Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xpid=$!
    sleep 1
    export DISPLAY=$display
fi
rm -f "$out"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out timeout "$seconds" \
    "$root/build/glimmet" --autoplay "$levels" --seed "$seed" --data-dir "$data" \
    --window-size 540x960 >/dev/null 2>&1 || true
ls -l "$out"
