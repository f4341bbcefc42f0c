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
# Headless frame statistics: one wall time per frame (the thread's CPU clock is not read there).
expect 0 "headless frame statistics" -- "$tavrin" --headless --frames 30 --data-dir "$data/d" --frame-stats --frame-times "$data/times"
grep -q "^frame-stats headless: 30 frames" "$data/out" || { echo "FAIL: --frame-stats printed: $(cat "$data/out")"; failures=$((failures + 1)); }
[ "$(grep -cE '^[0-9]+\.[0-9]{3}$' "$data/times")" -eq 30 ] ||
    { echo "FAIL: --frame-times wrote: $(head -3 "$data/times")"; failures=$((failures + 1)); }
expect 2 "unknown option" -- "$tavrin" --no-such-option
grep -q -- "--no-such-option.*tavrin --help" "$data/err" || { echo "FAIL: unknown option does not name it and the help"; failures=$((failures + 1)); }
expect 0 "help" -- "$tavrin" --help
grep -q -- "--frames" "$data/out" || { echo "FAIL: --help does not list --frames"; failures=$((failures + 1)); }
expect 0 "version" -- "$tavrin" --version
grep -q "^tavrin [0-9]" "$data/out" || { echo "FAIL: --version prints no version"; failures=$((failures + 1)); }
expect 2 "unknown demo" -- "$tavrin" --headless --frames 1 --demo no-such-demo
expect 2 "negative frame count" -- "$tavrin" --headless --frames -3
[ -d "$data/d" ] || { echo "FAIL: --data-dir was not created"; failures=$((failures + 1)); }

# Bad values: status 2 and exactly one line on standard error that names the option and the value.
while IFS='|' read -r option value; do
    expect 2 "$option $value" -- timeout 20 "$tavrin" --headless --frames 1 --data-dir "$data/d" "$option" "$value"
    lines=$(wc -l <"$data/err")
    if [ "$lines" -ne 1 ] || ! grep -qF -- "$option: '$value'" "$data/err"; then
        echo "FAIL: $option $value: wanted one line naming it, got:"; cat "$data/err"; failures=$((failures + 1))
    fi
done <<'CASES'
--frames|-1
--frames|abc
--frames|99999999999
--rounds|0
--rounds|abc
--rounds|-2
--seed|0
--seed|-1
--seed|1e5
--seed|18446744073709551616
--seed|0x10
--locale|garbage
--safe-area|wide
--safe-area|0,34,0
--safe-area|1,2,3,-4
CASES

expect 0 "a phone's safe area" -- "$tavrin" --headless --frames 30 --data-dir "$data/d" --safe-area 0,34,0,44
cat "$data/out" "$data/err" | grep -q "Safe Area: (x:0, y:34, width:720, height:1202)" ||
    { echo "FAIL: --safe-area 0,34,0,44 did not reach the UI"; failures=$((failures + 1)); }
expect 0 "a simulated notch" -- "$tavrin" --headless --frames 2 --data-dir "$data/d" --safe-area notch
expect 0 "an unknown language" -- "$tavrin" --headless --frames 1 --data-dir "$data/d" --lang xx
grep -q "no texts in 'xx' (the languages are en, ko, es, de, fr, it, ru, pt)" "$data/err" ||
    { echo "FAIL: --lang xx does not name the languages there are"; failures=$((failures + 1)); }

# Files that are not regular: refused at once with what they are, never read.
mkfifo "$data/fifo"
for target in "$data/fifo|is a FIFO" "/dev/zero|is a character device" "$data|is a directory"; do
    path=${target%%|*} kind=${target#*|}
    expect 2 "texts check --file $path" -- timeout 20 "$tavrin" texts check --file "$path"
    grep -q "$kind, not a regular file" "$data/err" || { echo "FAIL: texts check --file $path: $(cat "$data/err")"; failures=$((failures + 1)); }
    expect 1 "profile show $path" -- timeout 20 "$tavrin" profile show "$path"
    grep -q "$kind, not a regular file" "$data/err" || { echo "FAIL: profile show $path: $(cat "$data/err")"; failures=$((failures + 1)); }
done

# Repair: a readable profile is saved back (0); an unreadable one is moved aside for a fresh one (3).
mkdir -p "$data/r"
expect 0 "a round on a fresh profile" -- timeout 60 "$tavrin" --headless --autoplay --rounds 1 --data-dir "$data/r"
expect 0 "repair of a readable profile" -- "$tavrin" profile repair "$data/r/player.dat"
printf 'not a profile' >"$data/r/player.dat"
expect 3 "repair of an unreadable profile" -- "$tavrin" profile repair "$data/r/player.dat"
grep -q "moved to $data/r/player.dat.bad" "$data/err" || { echo "FAIL: repair does not say where the old file went"; failures=$((failures + 1)); }
[ "$(cat "$data/r/player.dat.bad")" = "not a profile" ] || { echo "FAIL: the unreadable profile was not kept"; failures=$((failures + 1)); }
expect 0 "show --repaired" -- "$tavrin" profile show --repaired "$data/r/player.dat"

# Saves that cannot be written (the data directory is a file): a headless run fails with status 3
# and says so once per file on standard error.
printf 'x' >"$data/file"
expect 3 "a headless round whose saves fail" -- timeout 60 "$tavrin" --headless --autoplay --rounds 2 --data-dir "$data/file"
for what in "your profile" "your settings"; do
    count=$(grep -c "^tavrin: $what could not be saved" "$data/err")
    [ "$count" -eq 1 ] || { echo "FAIL: '$what could not be saved' printed $count times"; cat "$data/err"; failures=$((failures + 1)); }
done
echo "command line: $failures failed"
[ "$failures" -eq 0 ]
