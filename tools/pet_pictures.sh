#!/usr/bin/env bash
# Pictures of the pets demo for docs/: runs `tavrin --demo pets` in a window on a virtual X
# display (Xvfb) and copies the picture of each animation to docs/pets-<animation>.jpg.
# Usage: tools/pet_pictures.sh [display number, default 56]
set -euo pipefail
cd "$(dirname "$0")/.."
display=":${1:-56}"
cmake --preset release >/dev/null
cmake --build --preset release --target tavrin >/dev/null
work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
# Five animations of 3.5 s each; the demo captures the middle of each in its first round.
DISPLAY="$display" build/release/app/tavrin --demo pets --frames 1200 --data-dir "$work"
shopt -s nullglob
pictures=("$work"/pets-*.jpg)
if [ ${#pictures[@]} -ne 5 ]; then
    echo "pet_pictures: expected 5 pictures, got ${#pictures[@]}" >&2
    exit 1
fi
cp "${pictures[@]}" docs/
echo "pet_pictures: ${#pictures[@]} pictures in docs/"
