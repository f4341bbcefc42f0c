#!/usr/bin/env bash
# Set up, build (release) and start the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tavrin
exec build/release/app/tavrin "$@"
