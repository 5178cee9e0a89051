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

# shellcheck disable=SC2086,SC2046 # a spin, and a button's place, are two words, a board 64
for spin in "L 2" "D 0" "U 3" "R 7"; do
    step "clicking btnMove${spin% *}(${spin#* }) spins that line"
    want=$(spun $spin $now)
    click $(button $spin)
    wait_for 10 board_is "$want" || fail "after $spin the board is '$(board)', not '$want'"
    now=$want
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
clicks_of <"$work/clicks"
xdotool "${clicks[@]}"
wait_for 20 shown '^W I N N E R$' || fail "no W I N N E R dialog after $(wc -l <"$work/clicks") clicks; board '$(board)'"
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

# A window of the game with the given pid, by its title; empty if none.
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" | head -n1; }
shown_by() { [ -n "$(window_of "$1" "$2")" ]; }

# Points the helpers above at the window of the game with the given pid.
use_game() {
    local id
    id=$(window_of "$1" '^Torvix$')
    [ -n "$id" ] || fail "no window for game $1"
    use_window "$id"
}

# SHUFFLE in the game with the given pid, and the solver's clicks for the
# board it then shows, in $work/clicks-<pid>.
shuffle_game() {
    use_game "$1"
    shuffle
    wait_for 10 not board_is "$solved" || fail "SHUFFLE did not start game $1"
    "$board_tool" solve <<<"$(board)" >"$work/clicks-$1" || fail "no solution found for game $1"
}

# Makes the solver's clicks in the game with the given pid: all but the
# last ("but-last"), the last ("last") or all of them ("all").
click_game() {
    use_game "$1"
    local moves
    case $2 in
    but-last) moves=$(head -n -1 "$work/clicks-$1") ;;
    last) moves=$(tail -n 1 "$work/clicks-$1") ;;
    all) moves=$(cat "$work/clicks-$1") ;;
    esac
    clicks_of <<<"$moves"
    [ "${#clicks[@]}" -eq 0 ] || xdotool "${clicks[@]}"
}

# Waits for the W I N N E R of the game with the given pid and closes it with Enter.
close_winner() {
    wait_for 20 shown_by "$1" '^W I N N E R$' || fail "game $1 showed no W I N N E R"
    wait_for 10 timeout 5 xdotool windowfocus --sync "$(window_of "$1" '^W I N N E R$')" ||
        fail "could not focus W I N N E R of game $1"
    xdotool key Return
    wait_for 10 not shown_by "$1" '^W I N N E R$' || fail "Enter did not close W I N N E R of game $1"
}
best_time() { tr -dc '0-9' <"$work/play/best.dat"; }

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
    use_game "$game_pid"
    menu b r
    reset_done() { [ "$(best_dat)" = "20 39 39 39 39 20 0d 0a" ]; }
    wait_for 10 reset_done || fail "Reset wrote $(best_dat)"
    # Times that differ by seconds whatever the solver's clicks cost: the
    # slower game is shuffled 8 s before the other and wins after it.
    if [ "$order" = "better first" ]; then
        shuffle_game "$other_pid"
        sleep 8
        shuffle_game "$game_pid"
        click_game "$game_pid" all
        close_winner "$game_pid"
        first=$(best_time)
        click_game "$other_pid" all
        close_winner "$other_pid"
    else
        shuffle_game "$game_pid"
        sleep 8
        shuffle_game "$other_pid"
        click_game "$game_pid" but-last
        click_game "$other_pid" but-last
        click_game "$game_pid" last
        close_winner "$game_pid"
        first=$(best_time)
        click_game "$other_pid" last
        close_winner "$other_pid"
    fi
    second=$(best_time)
    echo "   first win saved $first s, best.dat then holds $second s"
    [[ $(best_dat) =~ ^20(\ 3[0-9])+\ 20\ 0d\ 0a$ ]] || fail "best.dat holds $(best_dat)"
    if [ "$order" = "better first" ]; then
        [ "$second" -eq "$first" ] || fail "the slower second win replaced $first s with $second s"
    else
        [ "$second" -lt "$first" ] || fail "the faster second win did not replace $first s: $second s"
    fi
done
use_game "$other_pid"
menu g x
wait_for 10 not kill -0 "$other_pid" || fail "the second game is still running after Exit"
wait "$other_pid" || fail "the second game exited with status $?"
use_game "$game_pid"
won=$(best_dat)

step "Exit (Alt+G, X) ends the program and leaves best.dat alone"
menu g x
wait_for 10 not kill -0 "$game_pid" || fail "the game is still running after Exit"
status=0
wait "$game_pid" || status=$?
game_pid=''
[ "$status" -eq 0 ] || fail "the game exited with status $status"
[ "$(best_dat)" = "$won" ] || fail "Exit changed best.dat to $(best_dat)"

echo "all end-to-end checks passed"
