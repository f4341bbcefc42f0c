#!/bin/bash
# The real round loop under the address, undefined-behaviour and leak sanitizers: the headless
# bot plays many rounds while its resident memory and open files are sampled, then a short
# window run with sound under Xvfb. Fails on any sanitizer report, on open files that grow with
# the rounds, or on resident memory that keeps growing after the first rounds.
#
#   tools/sanitize_soak.sh [rounds]        (default 200; SOAK_DISPLAY picks the X display, :52)
#
# Builds its own tree in build/asan (the "asan" preset). Takes a few minutes, so it is not part
# of the normal test run.
set -euo pipefail
cd "$(dirname "$0")/.."

ROUNDS=${1:-200}
DISPLAY_NUMBER=${SOAK_DISPLAY:-:52}
# Memory the allocator may still take after the first tenth of the rounds (its caches fill).
RSS_GROWTH_LIMIT_MIB=${SOAK_RSS_GROWTH_MIB:-24}
WORK=$(mktemp -d /tmp/tavrin-soak-XXXXXX)
XVFB_PID=""
cleanup() {
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

cmake --preset asan >/dev/null
cmake --build --preset asan -j"${SOAK_JOBS:-5}" --target tavrin
GAME=build/asan/app/tavrin

# A small quarantine keeps the resident figure about the game's own memory; leaks are checked
# at exit; the first undefined behaviour stops the run.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:abort_on_error=0:exitcode=86"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"

sanitizer_reports() {
    grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)" "$1" || true
}

# --- headless: many rounds, memory and files sampled --------------------------------------------
echo "soak: $ROUNDS headless rounds"
"$GAME" --headless --autoplay --rounds "$ROUNDS" --seed 7 --data-dir "$WORK/headless" >"$WORK/rounds.jsonl" 2>"$WORK/headless.err" &
GAME_PID=$!
: >"$WORK/samples"
while kill -0 "$GAME_PID" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status" 2>/dev/null || true)
    fds=$(ls "/proc/$GAME_PID/fd" 2>/dev/null | wc -l || true)
    rounds=$(grep -c '"round"' "$WORK/rounds.jsonl" 2>/dev/null || true)
    if [ -n "$rss" ]; then echo "$rounds $rss $fds" >>"$WORK/samples"; fi
    sleep 0.5
done
status=0
wait "$GAME_PID" || status=$?
played=$(grep -c '"round"' "$WORK/rounds.jsonl" || true)
reports=$(sanitizer_reports "$WORK/headless.err")
failed=0
if [ -n "$reports" ]; then
    echo "soak: sanitizer reports in the headless run:"; echo "$reports"; sed -n '1,80p' "$WORK/headless.err"; failed=1
fi
if [ "$status" -ne 0 ] || [ "$played" -lt "$ROUNDS" ]; then
    echo "soak: the headless run ended with status $status after $played of $ROUNDS rounds"; tail -20 "$WORK/headless.err"; failed=1
fi
# Samples from the end of the first tenth of the rounds on: the pools are warm by then.
warm=$((ROUNDS / 10 > 0 ? ROUNDS / 10 : 1))
# Open files: a save holds one more for a moment, so the fewest open in the first and in the last
# third of the samples are compared.
read -r rss_first rss_last rss_peak fds_early fds_late samples < <(awk -v warm="$warm" '
    BEGIN { n = 0 }
    $1 >= warm { rss[n] = $2; fds[n] = $3; n++ }
    END {
        peak = 0; early = -1; late = -1
        for (i = 0; i < n; i++) {
            if (rss[i] > peak) peak = rss[i]
            if (i < n / 3 && (early < 0 || fds[i] < early)) early = fds[i]
            if (i >= n - n / 3 && (late < 0 || fds[i] < late)) late = fds[i]
        }
        printf "%d %d %d %d %d %d\n", rss[0], rss[n - 1], peak, early, late, n
    }' "$WORK/samples")
echo "soak: rounds $played; after round $warm: resident $((rss_first / 1024)) MiB -> $((rss_last / 1024)) MiB (peak $((rss_peak / 1024)) MiB), open files $fds_early early, $fds_late late, $samples samples"
if [ "$samples" -lt 2 ]; then
    echo "soak: too few samples after the warm-up to judge growth (play more rounds)"; failed=1
else
    if [ $(((rss_peak - rss_first) / 1024)) -gt "$RSS_GROWTH_LIMIT_MIB" ]; then
        echo "soak: resident memory grew by more than $RSS_GROWTH_LIMIT_MIB MiB after the warm-up"; failed=1
    fi
    if [ "$fds_late" -gt "$fds_early" ]; then
        echo "soak: open files grew with the rounds ($fds_early -> $fds_late)"; failed=1
    fi
fi

# --- window: a short run with sound under Xvfb --------------------------------------------------
if command -v Xvfb >/dev/null; then
    Xvfb "$DISPLAY_NUMBER" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
    # The software GL driver is loaded up front so it stays mapped to the end: unloaded, the state
    # it keeps for the whole process would read as lost. Without a session bus the bus library
    # tries to start one and loses a buffer when that fails; no bus at all is what a plain
    # desktop without one sees.
    driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1 || true)
    runtime=$(gcc -print-file-name=libasan.so)
    echo "soak: a window run with sound on $DISPLAY_NUMBER"
    window_status=0
    DISPLAY=$DISPLAY_NUMBER DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$WORK/no-bus} \
        LD_PRELOAD="$runtime${driver:+ $driver}" \
        timeout 600 "$GAME" --autoplay --rounds 3 --seed 7 --data-dir "$WORK/window" >"$WORK/window.out" 2>"$WORK/window.err" ||
        window_status=$?
    reports=$(sanitizer_reports "$WORK/window.err")
    if [ -n "$reports" ]; then
        echo "soak: sanitizer reports in the window run:"; echo "$reports"; grep -A12 "leak of\|runtime error" "$WORK/window.err" | head -80; failed=1
    elif [ "$window_status" -ne 0 ]; then
        echo "soak: the window run ended with status $window_status"; tail -20 "$WORK/window.err"; failed=1
    else
        echo "soak: window run clean ($(grep -c '"round"' "$WORK/window.out" || true) rounds)"
    fi
else
    echo "soak: no Xvfb, the window run is skipped"
fi

if [ "$failed" -ne 0 ]; then
    echo "soak: FAILED"
    exit 1
fi
echo "soak: clean"
