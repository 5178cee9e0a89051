#!/usr/bin/env bash
# Holds keys down in a real X server, whose own key repeat sends them again
# and again, wherever holding one may press what appears meanwhile: Enter on
# the winning move, on W I N N E R's OK, on a menu item that opens a dialog
# and on Give Up, Space on SHUFFLE; and taps Enter and Space once during a
# game started by the mouse, when SHUFFLE has gone. Each row is tried many
# times, the second half with both processors kept busy, and the counts are
# reported: a fault that shows once in ten tries is a fault.
# Usage: heldkeys_xvfb.sh path/to/torvix path/to/torvix_board [TRIALS]
set -euo pipefail

game=$(realpath "$1")
board_tool=$(realpath "$2")
trials=${3:-20}
# shellcheck source=../xvfb-lib.sh
. "$(dirname "$0")/../xvfb-lib.sh"
require_tools Xvfb xdotool import convert od

# A quick repeat, so that a short hold repeats a dozen times: the first
# repeat 150 ms after the key goes down, then one every 25 ms.
xvfb_options=(-ardelay 150 -arinterval 25)
x_session "" "$@"
start_game "$game"
use_window "$(window_id '^Torvix$')"
solved=$(solved_board)
wait_for 10 board_is "$solved" || fail "board at start is '$(board)'"

hold() {
    xdotool keydown "$1"
    sleep 0.6
    xdotool keyup "$1"
}
# Once the keys have gone, what the game does with them is done by then.
settle() { sleep 0.4; }
# Gives a button the keyboard as a mouse press does, without pressing it:
# the mouse goes down on the button and comes up over the board.
focus_button() {
    xdotool mousemove "$1" "$2" mousedown 1 mousemove $((cx + 136)) $((cy + 136)) mouseup 1
    wait_for 10 timeout 5 xdotool windowfocus --sync "$wid" || fail "could not focus the main window"
}
shuffle_button() { echo $((cx + 136)) $((cy + 312)); }

# SHUFFLE by mouse; now is the board it shows.
new_game() {
    shuffle
    wait_for 10 not board_is "$solved" || { why="SHUFFLE did not start a game"; return 1; }
    now=$(steady_board)
}
# The same, and the solver's clicks that win it, in $work/clicks.
game_to_win() {
    new_game || return 1
    "$board_tool" solve <<<"$now" >"$work/clicks" || fail "no solution found for '$now'"
}
# Back to Idle: W I N N E R closed by its OK, or the game given up.
to_idle() {
    local winner best
    winner=$(window_id '^W I N N E R$' || true)
    [ -z "$winner" ] || xdotool mousemove --window "$winner" 156 140 click 1
    best=$(window_id '^Best Time$' || true)
    [ -z "$best" ] || xdotool mousemove --window "$best" 120 100 click 1
    wait_for 5 not shown '^W I N N E R$' && wait_for 5 not shown '^Best Time$' || fail "a dialog stayed open"
    board_is "$solved" || menu g u
    wait_for 10 board_is "$solved" || fail "could not get back to Idle: board '$(board)'"
}
# Idle, and still Idle a moment later: no game was started.
stays_idle() {
    wait_for 5 board_is "$solved" || { why="a game was started: board '$(board)'"; return 1; }
    settle
    board_is "$solved" || { why="a game was started after the key went up"; return 1; }
}

# Enter held on the winning move: W I N N E R stays up through the repeats.
# It is left up, for the next row.
winning_move() {
    game_to_win || return 1
    head -n -1 "$work/clicks" | click_moves
    # A busy game may still be working through the clicks: the held Enter
    # is timed from when it shows their board.
    local want
    want=$(but_last_board "$work/clicks")
    wait_for "$burst_seconds" board_is "$want" || { why="the clicks left '$(board)', not '$want'"; return 1; }
    # shellcheck disable=SC2046 # a click and a button's place are two words each
    focus_button $(button $(tail -n 1 "$work/clicks"))
    # A win writes best.dat before W I N N E R shows.
    rm -f "$work/play/best.dat"
    hold Return
    wait_for 10 test -e "$work/play/best.dat" || { why="the held Enter did not win"; return 1; }
    settle
    shown '^W I N N E R$' || { why="the held Enter closed W I N N E R"; to_idle; return 1; }
}

# Enter held on W I N N E R's OK closes it, and SHUFFLE, which then has the
# keyboard, is not pressed. W I N N E R is the one the last row left up, or
# one won by mouse.
winner_ok() {
    if ! shown '^W I N N E R$'; then
        game_to_win || return 1
        click_moves <"$work/clicks"
        wait_for "$burst_seconds" shown '^W I N N E R$' || { why="the clicks did not win"; return 1; }
    fi
    wait_for 10 timeout 5 xdotool windowfocus --sync "$(window_id '^W I N N E R$')" || fail "could not focus W I N N E R"
    hold Return
    wait_for 5 not shown '^W I N N E R$' || { why="the held Enter did not close W I N N E R"; return 1; }
    stays_idle
}

# Space held on SHUFFLE starts one game, and the board is not shuffled
# again while the key stays down.
shuffle_space() {
    # shellcheck disable=SC2046 # a button's place is two words, x and y
    focus_button $(shuffle_button)
    xdotool keydown space
    # Four reads over as long a hold as hold() makes: the key repeats a
    # dozen times meanwhile.
    local boards=()
    for _ in 1 2 3 4; do
        boards+=("$(board)")
        sleep 0.15
    done
    xdotool keyup space
    # The release starts the game: a sanitizer build on a busy machine may
    # take longer than a settle to show it, so its board is waited for.
    wait_for 10 not board_is "$solved" || true
    settle
    boards+=("$(steady_board)")
    local last=${boards[-1]} different
    different=$(printf '%s\n' "${boards[@]}" | grep -vxF "$solved" | sort -u | wc -l)
    if [ "$last" = "$solved" ]; then
        why="the held Space started no game"
        return 1
    elif [ "$different" -ne 1 ]; then
        why="the board was shuffled $different times during the hold"
        to_idle
        return 1
    fi
    to_idle
}

# Enter held on Best Time > Show Best Time, lit as the menu opens: the
# dialog stays up through the repeats.
show_best() {
    wait_for 10 timeout 5 xdotool windowfocus --sync "$wid" || fail "could not focus the main window"
    open_menu b
    hold Return
    wait_for 10 shown '^Best Time$' || { why="the held Enter did not show Best Time"; return 1; }
    settle
    shown '^Best Time$' || { why="the held Enter closed Best Time"; return 1; }
    to_idle
}

# Enter held on Game > Give Up: the game ends and no other starts.
give_up() {
    new_game || return 1
    open_menu g
    hold Return
    stays_idle
}

# One tap of Enter, then of Space, during a game that the mouse started:
# SHUFFLE has gone, and nothing takes them.
taps() {
    new_game || return 1
    wait_for 10 timeout 5 xdotool windowfocus --sync "$wid" || fail "could not focus the main window"
    xdotool key Return
    sleep 0.2
    xdotool key space
    settle
    board_is "$now" || { why="a tap changed the board"; to_idle; return 1; }
    to_idle
}

# Both processors kept busy, as by a build beside the game.
busy=()
load() { for _ in 1 2; do bash -c 'while :; do :; done' & busy+=($!); done; }
unload() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null; busy=(); }
trap 'unload; x_session_end' EXIT

# Each try runs every row once, the rows in an order where one leaves what
# the next begins with.
rows=(winning_move winner_ok shuffle_space show_best give_up taps)
declare -A quiet loaded
for trial in $(seq 1 "$trials"); do
    [ "$trial" -ne $((trials / 2 + 1)) ] || load
    for row in "${rows[@]}"; do
        why=''
        if ! "$row"; then
            echo "   $row, try $trial: $why"
            if [ ${#busy[@]} -eq 0 ]; then
                quiet[$row]=$((${quiet[$row]:-0} + 1))
            else
                loaded[$row]=$((${loaded[$row]:-0} + 1))
            fi
            board_is "$solved" || to_idle
        fi
    done
done
unload
failed=0
for row in "${rows[@]}"; do
    q=${quiet[$row]:-0} l=${loaded[$row]:-0}
    step "$row: $((q + l)) of $trials tries failed ($q of $((trials / 2)) quiet, $l of $((trials - trials / 2)) busy)"
    failed=$((failed + q + l))
done
[ "$failed" -eq 0 ] || fail "$failed tries failed"
echo "all held-key checks passed"
