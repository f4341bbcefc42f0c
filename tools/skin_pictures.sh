#!/usr/bin/env bash
# Pictures of the block skins for docs/: runs `tavrin --demo skins` in a virtual X display and
# keeps the frame it captures. Usage: tools/skin_pictures.sh [display number, default 55]
set -euo pipefail
cd "$(dirname "$0")/.."
display=":${1:-55}"
exe=build/ci/app/tavrin
[ -x "$exe" ] || exe=build/release/app/tavrin
[ -x "$exe" ] || { echo "build the game first (cmake --preset ci && cmake --build --preset ci)" >&2; exit 1; }

work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

DISPLAY="$display" "$exe" --demo skins --frames 40 --lang en --data-dir "$work" >/dev/null 2>&1
[ -f "$work/skins-demo.png" ] || { echo "the skins demo captured nothing" >&2; exit 1; }
mv "$work/skins-demo.png" docs/skins.png
echo docs/skins.png
