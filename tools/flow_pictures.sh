#!/usr/bin/env bash
# Pictures of the game's screens for docs/: the bot plays the game in a virtual X display and the
# game saves the intro, the first-run guide, the lobby, a round with its HUD, the continue dialog and the result as it
# meets them (tavrin --autoplay --pictures). Usage: tools/flow_pictures.sh [display, default 58]
set -euo pipefail
cd "$(dirname "$0")/.."
display=":${1:-58}"
exe=build/ci/app/tavrin
[ -x "$exe" ] || exe=build/release/app/tavrin
[ -x "$exe" ] || { echo "build the game first (cmake --preset ci && cmake --build --preset ci)" >&2; exit 1; }

work=$(mktemp -d /tmp/tavrin-flow-XXXXXX)
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

# A seed whose early rounds pass the continue threshold, so the continue dialog comes soon.
DISPLAY="$display" timeout 600 "$exe" --autoplay --seed 3 --lang en --country US --data-dir "$work/data" --pictures "$work/pictures" >/dev/null 2>&1
for screen in intro tutorial lobby play continue result; do
    [ -f "$work/pictures/$screen.png" ] || { echo "no picture of the $screen screen" >&2; exit 1; }
    mv "$work/pictures/$screen.png" "docs/flow-$screen.png"
    echo "docs/flow-$screen.png"
done
