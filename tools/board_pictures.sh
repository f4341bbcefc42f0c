#!/usr/bin/env bash
# Pictures of the play board from the running game, at graphics quality on and off, for
# comparing one build's look with another's: the same seed, the same fixed game step and the same
# record towers give the same frame, so two builds' pictures differ only by how they draw.
#
#   tools/board_pictures.sh [-f frame] [-d display] tavrin out-dir [name-prefix]
#
# Writes <out-dir>/<prefix>quality-on.png and <prefix>quality-off.png. Needs Xvfb.
set -euo pipefail

frame=1500 display=:78
while getopts "f:d:" opt; do
  case $opt in
    f) frame=$OPTARG ;; d) display=$OPTARG ;;
    *) echo "usage: $0 [-f frame] [-d display] tavrin out-dir [name-prefix]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { echo "usage: $0 [-f frame] [-d display] tavrin out-dir [name-prefix]" >&2; exit 2; }
bin=$1 out=$2 prefix=${3:-board-}
mkdir -p "$out"

source "$(dirname "$0")/virtual_display.sh"

# Two rounds played headless leave a highest and a latest tower to stand beside the board.
"$bin" --headless --autoplay --rounds 2 --mix 6,3,0 --seed 5 --data-dir "$work/records" >/dev/null 2>&1
for quality in on off; do
  rm -rf "$work/run" && cp -r "$work/records" "$work/run"
  DISPLAY=$display "$bin" --demo stack --autoplay --rounds 1000 --mix 6,3,0 --seed 5 --frames "$frame" \
    --quality "$quality" --data-dir "$work/run" --screenshot "$out/${prefix}quality-$quality.png" >/dev/null 2>&1
  echo "$out/${prefix}quality-$quality.png"
done
