#!/usr/bin/env bash
# Exit codes and texts of the command line, as a user sees them.
set -u
tavrin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failures=0
expect() {  # expect STATUS DESCRIPTION -- COMMAND...
    local want=$1 what=$2
    shift 3
    "$@" >"$data/out" 2>"$data/err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit $got, wanted $want"
        cat "$data/out" "$data/err"
        failures=$((failures + 1))
    fi
}
expect 0 "headless run of 120 frames" -- "$tavrin" --headless --frames 120 --data-dir "$data/d"
expect 2 "unknown option" -- "$tavrin" --no-such-option
grep -q -- "--headless" "$data/err" || { echo "FAIL: unknown option does not print the usage"; failures=$((failures + 1)); }
expect 0 "help" -- "$tavrin" --help
grep -q -- "--frames" "$data/out" || { echo "FAIL: --help does not list --frames"; failures=$((failures + 1)); }
expect 0 "version" -- "$tavrin" --version
grep -q "^tavrin [0-9]" "$data/out" || { echo "FAIL: --version prints no version"; failures=$((failures + 1)); }
expect 2 "unknown demo" -- "$tavrin" --headless --frames 1 --demo no-such-demo
expect 2 "negative frame count" -- "$tavrin" --headless --frames -3
[ -d "$data/d" ] || { echo "FAIL: --data-dir was not created"; failures=$((failures + 1)); }
echo "command line: $failures failed"
[ "$failures" -eq 0 ]
