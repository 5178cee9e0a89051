#!/usr/bin/env bash
# Takes the README's picture of the game: builds it, runs it in an X server
# of its own, shuffles, makes a few spins, lets the counter run a little and
# saves the window to docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh
game=$PWD/build/torvix

# shellcheck source=../tests/xvfb-lib.sh
. tests/xvfb-lib.sh
x_session "" "$@"
start_game "$game"
use_window "$(window_id '^Torvix$')"

# SHUFFLE, then spin row 2 left, column 5 down and row 6 right.
for at in "136 312" "20 100" "172 252" "252 196"; do
    read -r x y <<<"$at"
    xdotool mousemove $((cx + x)) $((cy + y)) click 1
    sleep 0.3
done
# Park the pointer off the window and let a few seconds show on the counter.
xdotool mousemove 0 0
sleep 3.2
mkdir -p docs
import -window "$wid" docs/screenshot.png
echo "wrote docs/screenshot.png"
