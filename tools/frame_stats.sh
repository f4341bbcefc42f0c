#!/usr/bin/env bash
# Frame times and memory of the windowed board under a virtual X server with Mesa's software
# rasteriser, on two cores and on all cores, as medians of interleaved runs: with several builds
# given, their runs alternate, so load from other work on the machine falls on all of them alike.
#
#   tools/frame_stats.sh [-n runs] [-f frames] [-q on|off] [-d display] tavrin [other-tavrin ...]
#
# Each run is `tavrin --demo stack --autoplay --frame-stats` (a fixed 1/60 s game step, so every
# run plays the same frames). Needs Xvfb and taskset.
set -euo pipefail

runs=5 frames=3000 quality=on display=:77
while getopts "n:f:q:d:" opt; do
  case $opt in
    n) runs=$OPTARG ;; f) frames=$OPTARG ;; q) quality=$OPTARG ;; d) display=$OPTARG ;;
    *) echo "usage: $0 [-n runs] [-f frames] [-q on|off] [-d display] tavrin [...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n runs] [-f frames] [-q on|off] [-d display] tavrin [...]" >&2; exit 2; }

source "$(dirname "$0")/virtual_display.sh"

one_run() {  # binary cores-row index -> "median p99 longest_after_first peak_rss cpu_ms_per_frame"
  local bin=$1 row=$2 out=$work/run.txt data=$work/data cpu=$work/cpu.txt
  local pin=()
  rm -rf "$data"
  [ "$row" = 2cores ] && pin=(env LP_NUM_THREADS=2 taskset -c 0,1)
  # CPU time (all threads, the rasteriser's included) is inflated much less by other load than wall time.
  DISPLAY=$display /usr/bin/time -f '%U %S' -o "$cpu" "${pin[@]}" "$bin" --demo stack --autoplay --rounds 1000 \
    --mix 6,3,0 --seed 5 --frames "$frames" --frame-stats --quality "$quality" --data-dir "$data" >"$out" 2>/dev/null
  awk -v frames="$frames" -v cpu="$(tail -n 1 "$cpu")" '/frame-stats median/ {m=$3; p=$6} /after the first frame/ {l=$7}
       /peak RSS/ {r=$4} END {split(cpu, c, " "); print m, p, l, r, (c[1] + c[2]) * 1000 / frames}' "$out"
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

for row in 2cores allcores; do
  for i in $(seq "$runs"); do
    for b in $(seq $#); do
      echo "$b $(one_run "${!b}" "$row")" >>"$work/$row"
    done
  done
done

printf '%-10s %-40s %10s %10s %12s %10s %12s\n' row build "median ms" "p99 ms" "longest ms" "peak MiB" "cpu ms/frame"
for row in 2cores allcores; do
  for b in $(seq $#); do
    col() { awk -v b="$b" -v c="$1" '$1 == b {print $c}' "$work/$row" | median; }
    printf '%-10s %-40s %10.2f %10.2f %12.2f %10.1f %12.2f\n' "$row" "${!b}" "$(col 2)" "$(col 3)" "$(col 4)" "$(col 5)" \
      "$(col 6)"
  done
done
echo "($runs interleaved runs of $frames frames each, quality $quality; medians)"
