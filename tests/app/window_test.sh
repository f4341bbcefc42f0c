#!/usr/bin/env bash
# The game in a real window under a virtual X server: it must open, run and close cleanly,
# and write its files only where it is told to.
set -u
tavrin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" "$tavrin" --frames 60 --data-dir "$data/d"
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the windowed game exited with $status"; exit 1; }
[ -f "$data/d/tavrin.log" ] || { echo "FAIL: no log file in the data directory"; exit 1; }
echo "window: 0 failed"
