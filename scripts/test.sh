#!/usr/bin/env bash
# Installs what is missing, builds Torvix and runs every test: the plain
# build's, the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a minute of fuzzing best.dat's reader.
# "quick" runs only the plain build's unit, widget and core window tests.
# Usage: test.sh [quick]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
case $mode in
all | quick) ;;
*) echo "usage: $0 [quick]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh test
[ "$mode" = quick ] || bash scripts/install-deps.sh web
started=$SECONDS

# The tests mostly wait on X servers and the game, one processor each at
# most, so more of them run at once than there are processors.
jobs=$(($(nproc) * 2))
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# The ten slowest tests of the logs given, with their times.
slowest() {
    echo "The ten slowest tests:"
    local log
    for log; do
        sed -n "s/^ *[0-9]*\/[0-9]* *Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1 ($(basename "$log" .log))/p" "$log"
    done | sort -rn | head -n 10 | awk '{ printf "  %8.1f s  %s %s\n", $1, $2, $3 }'
}

if [ "$mode" = quick ]; then
    bash scripts/build.sh
    status=0
    ctest --test-dir build -L quick -j "$jobs" --output-on-failure | tee "$logs/plain.log" || status=$?
    slowest "$logs/plain.log"
    exit "$status"
fi

run() {
    local name=$1 status=0
    shift
    "$@" >"$logs/$name.log" 2>&1 || status=$?
    echo "-- $name: exit status $status after $((SECONDS - started)) s"
    return "$status"
}
# The held-key test is the longest by far, and longer still with the
# sanitizers, yet mostly waits: the sanitizer build's game is made first and
# that test started at once, to run beside everything else. Then the plain
# build, whose tests and the web page's run while the rest of the sanitizer
# build is made beside them, niced so that the tests keep the processors
# they need; its other tests and the fuzzer then run beside whatever is
# left. Each writes a log of its own, shown whole once it is done.
held='^heldkeys_xvfb$'
bash scripts/test-sanitize.sh build torvix torvix_board screen_pixels
run sanitizer-heldkeys bash scripts/test-sanitize.sh run -R "$held" &
held_keys=$!
bash scripts/build.sh || {
    echo "test.sh: the build failed; waiting for the held-key test to end" >&2
    wait "$held_keys"
    exit 1
}
run plain ctest --test-dir build -j "$jobs" --output-on-failure &
plain=$!
run web bash scripts/web.sh &
web=$!
{
    run sanitizer-build nice -n 10 bash scripts/test-sanitize.sh build || exit 1
    run fuzz nice -n 10 bash scripts/fuzz.sh &
    fuzz=$!
    status=0
    run sanitizer bash scripts/test-sanitize.sh run -j "$jobs" -E "$held" || status=1
    wait "$fuzz" || status=1
    exit "$status"
} &
others=$!

status=0
wait "$plain" || status=1
wait "$web" || status=1
wait "$others" || status=1
wait "$held_keys" || status=1
for log in plain web sanitizer-build sanitizer sanitizer-heldkeys fuzz; do
    [ -e "$logs/$log.log" ] || continue
    echo
    echo "==== $log"
    cat "$logs/$log.log"
done
echo
slowest "$logs/plain.log" "$logs/sanitizer.log" "$logs/sanitizer-heldkeys.log"
echo "Building and testing took $((SECONDS - started)) s."
exit "$status"
