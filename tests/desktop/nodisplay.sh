#!/usr/bin/env bash
# Starts the game with no display named at all, as over ssh: one line on
# standard error that says what is missing and what to do, exit status 1, no
# abort. Qt's own -platform option still starts it.
# Usage: nodisplay.sh path/to/torvix
set -euo pipefail

game=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
cd "$work"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" >out 2>err || status=$?
[ "$status" -eq 1 ] || fail "with no display the game exited with status $status, not 1: $(cat err)"
[ ! -s out ] || fail "with no display the game wrote to standard output: $(cat out)"
[ "$(wc -l <err)" -eq 1 ] || fail "with no display the game wrote $(wc -l <err) lines, not one: $(cat err)"
grep -q 'DISPLAY' err && grep -q 'WAYLAND_DISPLAY' err || fail "the line does not say what is missing: $(cat err)"
grep -qi 'desktop session' err || fail "the line does not say what to do: $(cat err)"
[ ! -e best.dat ] || fail "with no display the game wrote best.dat"
echo "no display: $(cat err)"

# Empty variables name no display either.
status=0
DISPLAY='' WAYLAND_DISPLAY='' env -u QT_QPA_PLATFORM "$game" >out 2>err || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <err)" -eq 1 ] || fail "with empty DISPLAY the game exited $status: $(cat err)"

# A display named but out of reach: an X display no server answers, or a
# Wayland socket no compositor listens on. Qt would abort; the game says in
# one line which display it could not open.
mkdir -m 700 runtime
# Far from where xvfb-run looks for a free number (99 and up), as the other
# window tests start their servers meanwhile.
free=599
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free - 1)); done
for named in "DISPLAY=:$free" "WAYLAND_DISPLAY=torvix-nowhere" "DISPLAY=:$free WAYLAND_DISPLAY=torvix-nowhere"; do
    status=0
    # shellcheck disable=SC2086 # the row is one or two assignments
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" $named "$game" \
        >out 2>err || status=$?
    [ "$status" -eq 1 ] || fail "with $named the game exited with status $status, not 1: $(cat err)"
    [ ! -s out ] || fail "with $named the game wrote to standard output: $(cat out)"
    [ "$(wc -l <err)" -eq 1 ] || fail "with $named the game wrote $(wc -l <err) lines, not one: $(cat err)"
    for name in $named; do
        grep -qF "$name" err || fail "with $named the line does not name $name: $(cat err)"
    done
    grep -qi 'could not open the display' err || fail "with $named the line does not say what failed: $(cat err)"
    [ ! -e best.dat ] || fail "with $named the game wrote best.dat"
    echo "$named: $(cat err)"
done

# Qt's -platform option, or QT_QPA_PLATFORM, names a platform without a
# display: the game runs until it is stopped.
for how in "-platform offscreen" "--platform offscreen" "QT_QPA_PLATFORM=offscreen"; do
    if [[ $how == QT_* ]]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$how" "$game" >out 2>err &
    else
        # shellcheck disable=SC2086 # the option and its value are two words
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" $how >out 2>err &
    fi
    pid=$!
    sleep 2
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "'$how' did not keep the game running: $(cat err)"; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo "all no-display checks passed"
