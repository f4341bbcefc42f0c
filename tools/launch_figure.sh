#!/usr/bin/env bash
# The launch figure: wall times from exec, in one virtual display, of an empty SDL2 + OpenGL
# window's first frame (tools/empty_window.c) and of the game (tavrin --launch-time): its first
# intro frame, and its first lobby frame that takes a press. The intro's script waits 3.5 s on
# purpose (0.5 s before the consent check, 0.5 s after sign-in, 0.5 s after the bar shows, 1 s
# with the bar full, the 1 s fade); the work time is what is left. Also the longest frame from
# the start of the loading to the lobby. A returning player (one bot round already played, no
# consent needed) is measured, so the first-run guide does not stand over the lobby.
# Usage: tools/launch_figure.sh [display, default 58] [runs, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
display=":${1:-58}"
runs=${2:-5}
exe=build/release/app/tavrin
[ -x "$exe" ] || exe=build/ci/app/tavrin
[ -x "$exe" ] || { echo "build the game first" >&2; exit 1; }
work=$(mktemp -d)
cc -O2 -o "$work/empty_window" tools/empty_window.c $(sdl2-config --cflags --libs) -lGL
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
fi
trap '[ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1
"$exe" --headless --autoplay --rounds 1 --seed 5 --country US --data-dir "$work/player" >/dev/null 2>&1
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { echo "$1" | awk -v k="$2" '{for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1)}'; }
for i in $(seq "$runs"); do
    start=$(date +%s%N)
    end=$("$work/empty_window" | awk '{print $2}')
    echo $(( (end - start) / 1000000 )) >> "$work/empty"
    rm -rf "$work/data" && cp -r "$work/player" "$work/data"
    start=$(date +%s%N)
    line=$("$exe" --launch-time --country US --data-dir "$work/data" 2>/dev/null | grep '^launch ')
    echo $(( ($(field "$line" first-frame-ns) - start) / 1000000 )) >> "$work/first"
    echo $(( ($(field "$line" lobby-interactive-ns) - start) / 1000000 )) >> "$work/lobby"
    field "$line" longest-loading-frame-ms >> "$work/longest"
done
empty=$(median < "$work/empty"); first=$(median < "$work/first"); lobby=$(median < "$work/lobby")
waits=3500
worktime=$(( lobby - waits ))
ratio() { awk -v a="$1" -v b="$empty" 'BEGIN {printf "%.1f", a / b}'; }
echo "empty SDL2+GL window, exec to first frame:         ${empty} ms (median of $runs)"
echo "tavrin, exec to the first intro frame:             ${first} ms (median of $runs), ratio $(ratio "$first")"
echo "tavrin, exec to the first lobby frame taking a press: ${lobby} ms (median of $runs), ratio $(ratio "$lobby")"
echo "  minus the intro's scripted ${waits} ms (work time): ${worktime} ms, ratio $(ratio "$worktime")"
echo "longest frame from the loading's start to the lobby (all runs): $(sort -n "$work/longest" | tail -1) ms (median $(median < "$work/longest") ms)"
