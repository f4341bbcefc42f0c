#!/usr/bin/env bash
# Hitch figures of the windowed board and of the real game under a virtual X server with Mesa's
# software rasteriser, on two cores and on all cores: after the first frame a player can act in
# (the board's first frame, the game's first lobby frame that takes a press), the longest frame,
# the frames over 33 ms and the frames over twice the run's median; and the same for the main
# thread's CPU time, which load from other processes inflates least (the driver builds its code
# on that thread, so a first-time hitch shows there on a busy machine too). With several builds
# given, their runs alternate, so load from other work on the machine falls on all of them alike.
#
#   tools/hitch_stats.sh [-n runs] [-b board-frames] [-g game-frames] [-d display] tavrin [other-tavrin ...]
#
# The game is played by its bot as a returning player (one headless round is played first, so
# no first-run guide stands over the lobby): the lobby, rounds, the result dialog and the lobby
# again. Each figure is the median over the runs; "worst" is the longest frame of all runs.
# The sound driver is SDL's choice unless SDL_AUDIODRIVER says otherwise. Needs Xvfb and taskset.
set -euo pipefail

runs=3 board_frames=1500 game_frames=3000 display=:78
usage() { echo "usage: $0 [-n runs] [-b board-frames] [-g game-frames] [-d display] tavrin [...]" >&2; exit 2; }
while getopts "n:b:g:d:" opt; do
  case $opt in
    n) runs=$OPTARG ;; b) board_frames=$OPTARG ;; g) game_frames=$OPTARG ;; d) display=$OPTARG ;; *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage

source "$(dirname "$0")/virtual_display.sh"

# A returning player's files, made once by the first build's bot.
"$1" --headless --autoplay --rounds 1 --seed 5 --country US --data-dir "$work/returning" >/dev/null 2>&1

one_run() {  # binary scene cores -> "median longest over33 over2x cpu-median cpu-longest cpu-over2x"
  local bin=$1 scene=$2 cores=$3 out=$work/run.txt data=$work/data
  local pin=() args=()
  rm -rf "$data"
  [ "$cores" = 2cores ] && pin=(env LP_NUM_THREADS=2 taskset -c 0,1)
  if [ "$scene" = board ]; then
    args=(--demo stack --autoplay --rounds 1000 --mix 6,3,0 --seed 5 --frames "$board_frames")
  else
    cp -r "$work/returning" "$data"
    args=(--autoplay --rounds 1000 --seed 5 --country US --frames "$game_frames")
  fi
  DISPLAY=$display "${pin[@]}" "$bin" "${args[@]}" --frame-stats --data-dir "$data" >"$out" 2>/dev/null || true
  awk '/frame-stats median/ {m=$3}
       /^frame-stats after the first interactive frame/ {l=$9; o=$13; t=$18}
       /main thread CPU after the first interactive frame/ {cm=$11; cl=$14; co=$18}
       END {if (cl == "") {print "no hitch lines (a build without them?)" > "/dev/stderr"; exit 1} print m, l, o, t, cm, cl, co}' "$out"
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

for scene in board game; do
  for cores in 2cores allcores; do
    for i in $(seq "$runs"); do
      for b in $(seq $#); do
        echo "$b $(one_run "${!b}" "$scene" "$cores")" >>"$work/$scene-$cores"
      done
    done
  done
done

printf '%-6s %-9s %-30s %9s %10s %9s %7s %8s | %9s %10s %9s %8s\n' scene cores build "median" "longest" "worst" "> 33" "> 2x med" \
  "CPU med" "CPU long" "CPU worst" "> 2x med"
for scene in board game; do
  for cores in 2cores allcores; do
    for b in $(seq $#); do
      col() { awk -v b="$b" -v c="$1" '$1 == b {print $c}' "$work/$scene-$cores" | median; }
      worst() { awk -v b="$b" -v c="$1" '$1 == b {print $c}' "$work/$scene-$cores" | sort -g | tail -n 1; }
      printf '%-6s %-9s %-30s %9.2f %10.2f %9.2f %7s %8s | %9.2f %10.2f %9.2f %8s\n' "$scene" "$cores" "${!b}" "$(col 2)" \
        "$(col 3)" "$(worst 3)" "$(col 4)" "$(col 5)" "$(col 6)" "$(col 7)" "$(worst 7)" "$(col 8)"
    done
  done
done
echo "(ms; $runs interleaved runs each: board $board_frames frames, game $game_frames frames; after the first interactive frame;"
echo " medians over the runs, worst = the longest of all runs; CPU = the main thread's CPU time per frame)"
