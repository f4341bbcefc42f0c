#!/usr/bin/env bash
# Seeded headless rounds play out the same, drop for drop: the rounds' reports, the record towers
# written (byte for byte) and the profile's scores. Work on the frame's speed must leave every
# one of them as it is; a change in the game's rules or tuning changes them on purpose, and this
# file's expectations are then replaced by the new run's output (printed on failure).
set -u
tavrin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failures=0

digest() {  # the run's output, then what it left in the data directory
    cat "$data/out"
    (cd "$data/d" && md5sum highest.dat recent.dat)
    "$tavrin" profile show "$data/d/player.dat" |
        grep -o '"m_\(gamePoints\|highestScore\|highestPerfect\|recentScore\|cumulativeScore\|cumulativePerfect\|feverValue\)": *[0-9]*' |
        tr -d ' ' | tr '\n' ' '
    echo
}

check() {  # check DESCRIPTION EXPECTED -- TAVRIN-ARGUMENTS...
    local what=$1 want=$2
    shift 3
    rm -rf "$data/d"
    if ! timeout 120 "$tavrin" "$@" --data-dir "$data/d" >"$data/out" 2>"$data/err"; then
        echo "FAIL: $what: exit status $?"
        cat "$data/err"
        failures=$((failures + 1))
        return
    fi
    local got
    got=$(digest)
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what played out differently:"
        diff <(echo "$want") <(echo "$got")
        failures=$((failures + 1))
    fi
}

# The board alone, as the headless throughput is measured: three rounds of 220 to 245 floors.
check "the board, seed 5, mix 6,3,0" \
'{"round":1,"floors":245,"perfect":93,"combo":8,"fevers":2,"continues":1,"points":33,"frames":4922,"drops":{"perfect":93,"slight":45,"far":2},"end":"miss"}
{"round":2,"floors":233,"perfect":79,"combo":9,"fevers":2,"continues":1,"points":33,"frames":4489,"drops":{"perfect":79,"slight":47,"far":2},"end":"miss"}
{"round":3,"floors":220,"perfect":73,"combo":5,"fevers":2,"continues":1,"points":29,"frames":3992,"drops":{"perfect":73,"slight":39,"far":3},"end":"miss"}
274513d23b8d4a46e061a76ea6cdb168  highest.dat
575bfa45f3af1bcaf3f8caed2bc16d17  recent.dat
"m_gamePoints":0 "m_highestScore":245 "m_highestPerfect":93 "m_recentScore":220 "m_cumulativeScore":698 "m_cumulativePerfect":245 "m_feverValue":86 ' \
    -- --headless --demo stack --autoplay --rounds 3 --mix 6,3,0 --seed 5

# The whole game: the intro, the lobby's buttons, the rounds, the result dialog and its rewards.
check "the game, seed 5" \
'{"round":1,"floors":133,"perfect":50,"combo":10,"fevers":1,"continues":1,"points":15,"frames":3286,"drops":{"perfect":50,"slight":20,"far":7},"end":"miss"}
{"round":2,"floors":113,"perfect":40,"combo":15,"fevers":1,"continues":1,"points":13,"frames":2489,"drops":{"perfect":40,"slight":12,"far":5},"end":"miss"}
aac695366106b339dc5d658a528f8457  highest.dat
0ec1fc1ea5ba82477d717debf13b3d3c  recent.dat
"m_gamePoints":28 "m_highestScore":133 "m_highestPerfect":50 "m_recentScore":113 "m_cumulativeScore":246 "m_cumulativePerfect":90 "m_feverValue":80 ' \
    -- --headless --autoplay --rounds 2 --seed 5

# Short rounds with far drops that miss early, on a fresh profile.
check "the game, seed 9, mix 5,4,1" \
'{"round":1,"floors":5,"perfect":2,"combo":2,"fevers":0,"continues":0,"points":0,"frames":287,"drops":{"perfect":2,"slight":2,"far":2},"end":"miss"}
{"round":2,"floors":6,"perfect":3,"combo":1,"fevers":0,"continues":0,"points":1,"frames":331,"drops":{"perfect":3,"slight":3,"far":1},"end":"miss"}
67b200bc13554b732b17657cac3fa1c7  highest.dat
67b200bc13554b732b17657cac3fa1c7  recent.dat
"m_gamePoints":1 "m_highestScore":6 "m_highestPerfect":3 "m_recentScore":6 "m_cumulativeScore":6 "m_cumulativePerfect":5 "m_feverValue":66 ' \
    -- --headless --autoplay --rounds 2 --seed 9 --mix 5,4,1

echo "seeded rounds: $failures failed"
[ "$failures" -eq 0 ]
