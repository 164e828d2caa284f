#!/bin/sh
# kill -9 during autoplay saves of the real program: each run plays on from the stored progress
# and is killed, every other run after a random 0 to 1.5 s (some six wins' saves), the others a
# random 0 to 20 ms after a win is printed (while that win is being saved). After every kill the files must be whole (levels dump
# reads the list), no older than before the kill, with the stored MaxWinLevel never behind the
# list's won levels; the next start must report no damage (nothing moved aside, no backup used,
# no check record at odds). At the end a clean start leaves no temp file.
#   bench/kill_saves.sh [-n KILLS] [BINARY]        (default: 1000 kills of build/glimmet)
set -eu
kills=1000
if [ "${1:-}" = "-n" ]; then kills=$2; shift 2; fi
bin=${1:-build/glimmet}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
log=$work/run.log
violations=0
won=0        # the won levels on disk after the last kill
advanced=0   # kills after which the list held more won levels than before
laps=0       # times all 500 levels were won and the folder started afresh
midsave=0    # kills that left a save's temp file behind

fail() {
    violations=$((violations + 1))
    echo "kill $i: $*" >&2
}

i=0
while [ "$i" -lt "$kills" ]; do
    i=$((i + 1))
    if [ "$won" -ge 500 ]; then
        rm -rf "$data"
        won=0
        laps=$((laps + 1))
    fi
    "$bin" --headless --log --autoplay "$((won + 1))-500" --data-dir "$data" >"$log" 2>&1 &
    pid=$!
    if [ $((i % 2)) -eq 0 ]; then
        sleep "$(od -An -N2 -tu2 /dev/urandom | awk '{printf "%.3f", ($1 % 1500) / 1000}')"
    else
        waited=0
        while ! grep -q '^level=' "$log" 2>/dev/null && [ "$waited" -lt 300 ]; do
            sleep 0.005
            waited=$((waited + 1))
        done
        sleep "$(od -An -N2 -tu2 /dev/urandom | awk '{printf "%.4f", ($1 % 200) / 10000}')"
    fi
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # A temp file left means the kill landed in the middle of a save.
    [ -z "$(find "$data" -name '*.tmp-*' 2>/dev/null | head -1)" ] || midsave=$((midsave + 1))
    if grep -E "damaged|aside|check record|using the backup|is missing|could not save|save failed|backup could not" "$log" >&2; then
        fail "the start reported damage or a failed save"
    fi
    if [ ! -e "$data/DataFile/MapDataBrelo2.dat" ]; then
        [ "$won" -eq 0 ] || fail "the level list is gone"
        continue
    fi
    if ! "$bin" levels dump --data-dir "$data" >"$work/dump" 2>"$work/dump.err"; then
        fail "levels dump failed: $(cat "$work/dump.err")"
        continue
    fi
    records=$(wc -l <"$work/dump")
    now=$(grep -c '"Win":true' "$work/dump" || true)
    [ "$records" -eq 500 ] || fail "the list holds $records levels"
    [ "$now" -ge "$won" ] || fail "the list went back from $won to $now won levels"
    maxwin=0
    if [ -e "$data/prefs.txt" ]; then
        maxwin=$(awk -F'\t' '$1 == "i" && $2 == "MaxWinLevel" {print $3}' "$data/prefs.txt")
        maxwin=${maxwin:-0}
    fi
    [ "$maxwin" -ge "$now" ] || fail "MaxWinLevel $maxwin is behind the list's $now won levels"
    [ "$now" -gt "$won" ] && advanced=$((advanced + 1))
    won=$now
done

# A clean start removes what the killed writers left.
"$bin" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1 || fail "the last start failed"
temps=$(find "$data" -name '*.tmp-*' | wc -l)
[ "$temps" -eq 0 ] || fail "$temps temp files left after a clean start"

echo "$kills kills, $midsave in the middle of a save, $advanced with new wins on disk, $laps laps of 500 levels, $won won at the end: $violations violations"
[ "$violations" -eq 0 ]
