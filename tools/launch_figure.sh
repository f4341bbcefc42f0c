#!/usr/bin/env bash
# The launch figure: wall time from exec to the first frame at which the lobby takes a press
# (tavrin --launch-time), beside an empty SDL2 + OpenGL window's first frame (tools/empty_window.c)
# in the same virtual display, each run a few times, medians printed.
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
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for i in $(seq "$runs"); do
    start=$(date +%s%N)
    end=$("$work/empty_window" | awk '{print $2}')
    echo $(( (end - start) / 1000000 )) >> "$work/empty"
    rm -rf "$work/data"
    start=$(date +%s%N)
    line=$("$exe" --launch-time --data-dir "$work/data" 2>/dev/null | grep '^launch ')
    end=$(echo "$line" | awk '{print $3}')
    echo $(( (end - start) / 1000000 )) >> "$work/game"
    echo "$line" | awk '{print $5}' >> "$work/longest"
done
empty=$(median < "$work/empty"); game=$(median < "$work/game"); longest=$(sort -n "$work/longest" | tail -1)
echo "empty SDL2+GL window, exec to first frame: ${empty} ms (median of $runs)"
echo "tavrin, exec to the first lobby frame that takes a press: ${game} ms (median of $runs)"
echo "ratio: $(awk -v g="$game" -v e="$empty" 'BEGIN {printf "%.1f", g / e}')"
echo "longest frame before the lobby (all runs): ${longest} ms"
