#!/usr/bin/env bash
# Plays the real game in an X server of its own: SHUFFLE, spins, Give Up,
# Reset and Exit through the mouse and the menus' access keys, a whole game
# won by mouse clicks, and two copies of the game winning in one folder;
# checks the board's pixels and best.dat's bytes.
# Usage: e2e_xvfb.sh path/to/torvix path/to/torvix_board
set -euo pipefail

game=$(realpath "$1")
board_tool=$(realpath "$2")
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
require_tools Xvfb xdotool import convert od

x_session "" "$@"
start_game "$game"
use_window "$(window_id '^Torvix$')"
[ "$WIDTH" -eq 272 ] || fail "window is $WIDTH pixels wide, not 272"

solved=$(solved_board)

step "start-up shows the four quadrants"
wait_for 10 board_is "$solved" || fail "board at start is '$(board)'"
[ ! -e "$work/play/best.dat" ] || fail "start-up wrote best.dat"

step "SHUFFLE scrambles the board"
scrambled_by_shuffle

# shellcheck disable=SC2086 # a spin is two words
for spin in "L 2" "D 0" "U 3" "R 7"; do
    step "clicking btnMove${spin% *}(${spin#* }) spins that line"
    spin_by_click $spin
done

step "Give Up (Alt+G, U) puts back the solved board and writes nothing"
menu g u
wait_for 10 board_is "$solved" || fail "board after Give Up is '$(board)'"
[ ! -e "$work/play/best.dat" ] || fail "Give Up wrote best.dat"

step "Reset Best Time (Alt+B, R) writes 9999"
menu b r
wait_for 10 test -e "$work/play/best.dat" || fail "Reset wrote no best.dat"
[ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ] || fail "best.dat after Reset holds $(best_dat)"

step "a game won by mouse clicks shows W I N N E R"
shuffle
wait_for 10 not board_is "$solved" || fail "the board did not change after SHUFFLE"
now=$(board)
"$board_tool" solve <<<"$now" >"$work/clicks" || fail "no solution found for '$now'"
click_moves <"$work/clicks"
wait_for "$burst_seconds" shown '^W I N N E R$' || fail "no W I N N E R dialog after $(wc -l <"$work/clicks") clicks; board '$(board)'"
winner=$(window_id '^W I N N E R$')
[ "$(best_dat)" != "20 39 39 39 39 20 0d 0a" ] || fail "the win did not lower the best time"
[[ $(best_dat) =~ ^20(\ 3[0-9])+\ 20\ 0d\ 0a$ ]] || fail "best.dat after the win holds $(best_dat)"
won=$(best_dat)

step "Enter presses the winner's OK"
wait_for 10 timeout 5 xdotool windowfocus --sync "$winner" || fail "could not focus W I N N E R"
xdotool key Return
wait_for 10 not shown '^W I N N E R$' || fail "Enter did not close W I N N E R"
# The main window repaints where the dialog was only after it has gone.
wait_for 5 board_is "$solved" || fail "board after the win is '$(board)'"

step "a second copy of the game in the same folder"
(cd "$work/play" && exec "$game") >"$work/game2.log" 2>&1 &
other_pid=$!
wait_for 20 shown_by "$other_pid" '^Torvix$' || fail "the second game's window did not appear"
# Both windows open centred; the second moves to the top-left corner.
xdotool windowmove "$(window_of "$other_pid" '^Torvix$')" 0 0
moved() { use_game "$other_pid" && [ "$cx" -lt 100 ]; }
wait_for 10 moved || fail "the second game's window did not move"

for order in "better first" "worse first"; do
    step "two games win in one folder, the $order: best.dat keeps the lower time"
    two_games_win "$game_pid" "$other_pid" "$order"
done
use_game "$other_pid"
menu g x
wait_for 10 not running "$other_pid" || fail "the second game is still running after Exit"
wait "$other_pid" || fail "the second game exited with status $?"
use_game "$game_pid"
won=$(best_dat)

step "Exit (Alt+G, X) ends the program and leaves best.dat alone"
menu g x
wait_for 10 not running "$game_pid" || fail "the game is still running after Exit"
status=0
wait "$game_pid" || status=$?
game_pid=''
[ "$status" -eq 0 ] || fail "the game exited with status $status"
[ "$(best_dat)" = "$won" ] || fail "Exit changed best.dat to $(best_dat)"

echo "all end-to-end checks passed"
