#!/usr/bin/env bash
# Takes the README's picture of the game: builds it, runs it in an X server
# of its own, shuffles, makes a few spins, lets the counter run a little and
# saves the window to docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh
game=$PWD/build/torvix

work=$(mktemp -d)
xvfb_pid=''
game_pid=''
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

. scripts/xvfb-lib.sh
start_xvfb "$work"
(cd "$work" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
wait_for 20 shown '^Torvix$' || { echo "the Torvix window did not appear" >&2; exit 1; }
wid=$(window_id '^Torvix$')
eval "$(xdotool getwindowgeometry --shell "$wid")"
cx=$X
cy=$((Y + HEIGHT - 345))

# SHUFFLE, then spin row 2 left, column 5 down and row 6 right.
for at in "136 312" "20 100" "172 252" "252 196"; do
    set -- $at
    xdotool mousemove $((cx + $1)) $((cy + $2)) click 1
    sleep 0.3
done
# Park the pointer off the window and let a few seconds show on the counter.
xdotool mousemove 0 0
sleep 3.2
mkdir -p docs
import -window "$wid" docs/screenshot.png
echo "wrote docs/screenshot.png"
