#!/usr/bin/env bash
# Pictures of every screen for docs/screens/: runs `tavrin --demo screens` in a window on a
# virtual X display (Xvfb), copies each screen's picture to docs/screens/<name>.png and writes
# docs/screens/index.html with all of them.
# Usage: tools/screen_pictures.sh [display number, default 60] [cmake preset, default release]
set -euo pipefail
cd "$(dirname "$0")/.."
display=":${1:-60}"
preset="${2:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target tavrin -j5 >/dev/null
work=$(mktemp -d)
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
# The demo ends by itself after its last screen; the frame limit only guards against a hang.
DISPLAY="$display" "build/$preset/app/tavrin" --demo screens --frames 6000 --data-dir "$work" >"$work/run.txt"
shopt -s nullglob
pictures=("$work"/screens-*.png)
expected=$(grep -c '^screens: ' "$work/run.txt")
if [ ${#pictures[@]} -ne "$expected" ] || [ "$expected" -eq 0 ]; then
    echo "screen_pictures: expected $expected pictures, got ${#pictures[@]}" >&2
    exit 1
fi
out=docs/screens
mkdir -p "$out"
rm -f "$out"/*.png
{
    echo '<!doctype html>'
    echo '<html lang="en"><head><meta charset="utf-8"><title>Tavrin screens</title>'
    echo '<style>body{font-family:sans-serif;background:#eef0f4;margin:24px}figure{display:inline-block;margin:12px;text-align:center}'
    echo 'img{width:225px;border-radius:12px;box-shadow:0 2px 8px #0003}figcaption{margin-top:6px;color:#333}</style></head><body>'
    echo '<h1>Tavrin screens</h1><p>Made by <code>tools/screen_pictures.sh</code> from the running game (<code>tavrin --demo screens</code>), 450 × 800 window.</p>'
    while read -r _ name; do
        cp "$work/screens-$name.png" "$out/$name.png"
        echo "<figure><a href=\"$name.png\"><img src=\"$name.png\" alt=\"$name\"></a><figcaption>$name</figcaption></figure>"
    done < <(grep '^screens: ' "$work/run.txt")
    echo '</body></html>'
} >"$out/index.html"
echo "screen_pictures: ${#pictures[@]} pictures and index.html in $out/"
